% Arago (Poisson) spot: the bright point in the middle of the shadow of an opaque disc.
%
% Behind a disc of radius a lit by a plane wave, the waves diffracted at the rim all reach
% the axis in phase: in Fresnel's theory the intensity on the axis equals the unobstructed
% intensity, at every distance, and near the axis the spot is J0^2(k a r / z), whose first
% zero lies at r = 2.4048 z / (k a). The disc is RVCircScreen; RVForvard propagates the
% plane wave (periodic on its grid, so the illumination has no edges of its own).
%
% Writes arago_spot.png: the intensity 1 m behind the disc, 6 mm across (square-root scale), its
% profile across the shadow, and the spot against J0^2 and the unobstructed intensity.

if exist('outdir', 'var') && ~isempty(outdir)
    pngdir = outdir;
else
    pngdir = fileparts(mfilename('fullpath'));
end

lambda = 500e-9;    % wavelength [m]
a = 1.5e-3;         % disc radius [m]
z = 1.0;            % distance behind the disc [m]
gridsize = 12e-3;   % grid side [m]: the neighbouring images of the disc are 8 radii away
N = 1024;

F = RVBegin(gridsize, lambda, N);
F = RVCircScreen(a, 0, 0, F);
F = RVForvard(z, F);
I = RVIntensity(0, F);              % the incident intensity is 1

c = N / 2 + 1;
dx = gridsize / N;
I_axis = I(c, c);
% First zero of the spot on the four half-axes, refined by a parabola through three samples.
profiles = {I(c, c:end), fliplr(I(c, 1:c)), I(c:end, c)', fliplr(I(1:c, c)')};
zero_r = zeros(1, numel(profiles));
for p = 1:numel(profiles)
    q = profiles{p};
    m = 2;
    while m < numel(q) && ~(q(m) < q(m - 1) && q(m) <= q(m + 1))
        m = m + 1;
    end
    A = q(m - 1); B = q(m); C = q(m + 1);
    zero_r(p) = (m - 1 + 0.5 * (A - C) / (A - 2 * B + C)) * dx;
end
r_meas = mean(zero_r);
r_expected = 2.4048 * z / ((2 * pi / lambda) * a);

I_off = 100 * abs(I_axis - 1);
r_off = 100 * abs(r_meas - r_expected) / r_expected;
fprintf('Arago spot: on-axis intensity %.4f of the incident, expected 1 (%.2f %% off)\n', ...
        I_axis, I_off);
fprintf(['Spot radius to its first dark ring: %.4f mm, expected 2.405 z / (k a) = %.4f mm ', ...
         '(%.2f %% off)\n'], ...
        1e3 * r_meas, 1e3 * r_expected, r_off);

% Picture: the central 6 mm (square-root scale), the profile along x through the shadow, and
% the spot against J0^2(k a x / z) and the unobstructed intensity.
png = fullfile(pngdir, 'arago_spot.png');
fig = gallery_figure(1500, 540);
if ~isempty(fig)
    k = c - 256:c + 256;
    u = (k - c) * dx * 1e3;                             % [mm]
    gallery_image(fig, [80, 75, 470, 410], u, u, sqrt(I(k, k) / max(max(I(k, k)))), ...
                  hot(256), [0, 1], '(I / I_{peak})^{1/2}');
    xlabel('x [mm]');
    ylabel('y [mm]');
    title(sprintf('%g m behind a disc of radius %g mm', z, 1e3 * a));
    ax = gallery_axes(fig, [690, 75, 360, 410]);
    plot(ax, u, I(c, k), 'r-', 'linewidth', 1.5);
    plot(ax, 1e3 * a * [-1, 1; -1, 1], [0, 0; 2.5, 2.5], 'k:');
    set(ax, 'xlim', [-3, 3], 'ylim', [0, 2.5]);
    legend(ax, 'RVForvard, y = 0', 'rim of the disc', 'location', 'north');
    xlabel(ax, 'x [mm]');
    ylabel(ax, 'I / I_{incident}');
    title(ax, 'Across the shadow');
    ax = gallery_axes(fig, [1110, 75, 330, 410]);
    xs = linspace(-0.4e-3, 0.4e-3, 801);
    kk = c - 35:c + 35;
    plot(ax, 1e3 * xs, besselj(0, 2 * pi / lambda * a * xs / z).^2, 'b-', ...
         (kk - c) * dx * 1e3, I(c, kk), 'ro', 'markersize', 4);
    plot(ax, [-0.4, 0.4], [1, 1], 'k--', 1e3 * r_expected * [-1, 1; -1, 1], ...
         [0, 0; 1.4, 1.4], 'k:');
    set(ax, 'xlim', [-0.4, 0.4], 'ylim', [0, 1.4]);
    legend(ax, 'J_0^2(k a x / z)', 'RVForvard, y = 0', 'unobstructed', ...
           '2.405 z / (k a)', 'location', 'north');
    xlabel(ax, 'x [mm]');
    title(ax, sprintf('Spot: I(0) = %.3f, zero at %.4f mm', I_axis, 1e3 * r_meas));
    gallery_print(fig, png);
    fprintf('Picture: %s\n', png);
end

% The rim is a staircase of 11.7 um steps and the periodic grid repeats the disc 12 mm away;
% each moves the spot intensity by a few tenths of a percent. J0^2 is the near-axis form of
% the exact Lommel-function pattern, good to (v/u)^2 < 1 % at the first zero for this
% Fresnel number (a^2 / (lambda z) = 4.5).
if I_off > 2.0 || r_off > 2.0
    error('arago_spot: spot intensity %.4f (expected 1) or radius %.4f mm (expected %.4f) off', ...
          I_axis, 1e3 * r_meas, 1e3 * r_expected);
end
