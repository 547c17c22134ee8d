% Airy disc: a plane wave through a circular aperture, focused by a thin lens.
%
% In the focal plane of a lens of focal length f behind a pupil of diameter D the intensity
% is the Airy pattern [2 J1(v)/v]^2 with v = pi D r / (lambda f). Its first zero, the first
% dark ring, lies at v = 3.8317, that is r = 1.2197 lambda f / D (the "1.22 lambda f / D").
% The script focuses the beam with RVLens and propagates it to the focal plane with RVForvard,
% then finds the dark ring on the four half-axes through the centre.
%
% Writes airy_disc.png: the focal-plane intensity on a logarithmic scale (four decades), and
% its profile through the centre against the Airy pattern.

if exist('outdir', 'var') && ~isempty(outdir)
    pngdir = outdir;
else
    pngdir = fileparts(mfilename('fullpath'));
end

lambda = 632.8e-9;  % wavelength [m]
D = 2e-3;           % pupil diameter [m]
f = 1.0;            % focal length [m]
% The grid must hold the light that the pupil's rim diffracts over f: on N samples the
% steepest plane wave walks lambda f N / (2 gridsize) sideways, and it stays off the grid's
% outer sixteenth (where it would wrap around) for gridsize^2 >= (8/7) lambda f N, 27 mm here.
gridsize = 32e-3;   % grid side [m]
N = 1024;           % samples per side: the pupil spans 64 samples, the dark ring ~12

F = RVBegin(gridsize, lambda, N);
F = RVCircAperture(D / 2, 0, 0, F);
F = RVLens(f, 0, 0, F);
F = RVForvard(f, F);
I = RVIntensity(1, F);

% Grid coordinates: sample index i (1-based) sits at x = (i - 1 - N/2) * dx.
dx = gridsize / N;
c = N / 2 + 1;
profiles = {I(c, c:end), fliplr(I(c, 1:c)), I(c:end, c)', fliplr(I(1:c, c)')};
ring = zeros(1, numel(profiles));
for p = 1:numel(profiles)
    q = profiles{p};
    m = 2;
    while m < numel(q) && ~(q(m) < q(m - 1) && q(m) <= q(m + 1))
        m = m + 1;
    end
    % The intensity is quadratic about a zero of the amplitude: a parabola through three
    % samples places the zero to a small fraction of a sample.
    a = q(m - 1); b = q(m); cc = q(m + 1);
    ring(p) = (m - 1 + 0.5 * (a - cc) / (a - 2 * b + cc)) * dx;
end
r_meas = mean(ring);
r_expected = 3.8317 / pi * lambda * f / D;
off = 100 * abs(r_meas - r_expected) / r_expected;
fprintf('Airy first dark ring: %.4f mm, expected 1.22 lambda f / D = %.4f mm (%.2f %% off)\n', ...
        1e3 * r_meas, 1e3 * r_expected, off);

% Picture: the focal plane, +-2 mm, on a logarithmic scale (four decades below the peak),
% and its profile along x against the Airy pattern [2 J1(v)/v]^2.
png = fullfile(pngdir, 'airy_disc.png');
fig = gallery_figure(1200, 540);
if ~isempty(fig)
    m = round(2e-3 / dx);                               % samples in 2 mm
    k = c - m:c + m;
    u = (k - c) * dx * 1e3;                             % [mm]
    gallery_image(fig, [80, 75, 470, 410], u, u, log10(max(I(k, k), 1e-4)), hot(256), ...
                  [-4, 0], 'log_{10} I / I_{peak}');
    xlabel('x [mm]');
    ylabel('y [mm]');
    title('Focal plane: D = 2 mm, f = 1 m, \lambda = 632.8 nm');
    ax = gallery_axes(fig, [700, 75, 460, 410]);
    r = linspace(0, 2e-3, 1001);
    v = pi * D * r / (lambda * f);
    airy = (2 * besselj(1, v) ./ v).^2;
    airy(1) = 1;
    k = c:c + m;
    semilogy(ax, 1e3 * r, airy, 'b-', (k - c) * dx * 1e3, max(I(c, k), 1e-6), 'ro', ...
             'markersize', 4);
    semilogy(ax, 1e3 * r_expected * [1, 1], [1e-5, 1.5], 'k--');
    set(ax, 'yscale', 'log', 'xlim', [0, 2], 'ylim', [1e-5, 1.5]);
    legend(ax, '[2 J_1(v)/v]^2, v = \pi D r / (\lambda f)', 'RVForvard, along +x', ...
           sprintf('1.22 \\lambda f / D = %.4f mm', 1e3 * r_expected), 'location', 'northeast');
    xlabel(ax, 'r [mm]');
    ylabel(ax, 'I / I_{peak}');
    title(ax, sprintf('Radial profile: first dark ring at %.4f mm', 1e3 * r_meas));
    gallery_print(fig, png);
    fprintf('Picture: %s\n', png);
end

% A pupil of 64 samples across is staircase-shaped; its effective diameter is within about
% half a sample of D (0.8 %), which moves the ring by the same fraction.
tolerance = 1.0;  % percent
if off > tolerance
    error('airy_disc: dark ring %.4f mm is %.2f %% from %.4f mm (tolerance %.1f %%)', ...
          1e3 * r_meas, off, 1e3 * r_expected, tolerance);
end
