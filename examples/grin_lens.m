% A graded-index (GRIN) lens: a beam in a parabolic index profile refocuses periodically.
%
% In a medium n(r) = n0 (1 - g^2 r^2 / 2) paraxial rays follow x(z) = x0 cos(g z): every
% beam returns to its starting point and shape after the pitch P = 2 pi / g, and a beam
% that enters wider than the medium's own mode is focused every half pitch. (For a
% parabolic profile these hold for the centroid and the width of any beam, exactly.)
% RVSteps carries the beam through the medium by finite differences. It diffracts with
% k = 2 pi / lambda and adds the phase k (n - 1) per unit length, so the medium is written
% in its own wavelength lambda0 / n0 and its index relative to n0: n / n0 = 1 - g^2 r^2 / 2.
%
% Writes grin_lens.png: the intensity in the plane y = 0 over one pitch (z in mm, x in um)
% with the paraxial ray x0 cos(g z), the centroid against that ray with the pitch 2 pi / g
% marked, and the radius across the plane against the medium's Gaussian beam.

if exist('outdir', 'var') && ~isempty(outdir)
    pngdir = outdir;
else
    pngdir = fileparts(mfilename('fullpath'));
end

lambda0 = 633e-9;   % vacuum wavelength [m]
n0 = 1.6;           % index on the axis
g = 200;            % gradient constant [1/m]: pitch 2 pi / g = 31.4 mm
N = 256;
gridsize = 0.4e-3;
x0 = 30e-6;         % launch offset [m]

lambda = lambda0 / n0;
k = 2 * pi / lambda;
pitch = 2 * pi / g;
w_mode = sqrt(2 / (k * g));     % radius of the medium's fundamental mode
w_in = 1.5 * w_mode;            % the beam enters wider and is focused every half pitch

ns = 2;                         % steps per call; the beam is recorded after each call
nc = 128;                       % calls over one pitch
dz = pitch / (ns * nc);

% The index on the samples of the field: sample i at (i - N/2) * gridsize / N.
offsets = ((0:N - 1) - N / 2) * gridsize / N;
[X, Y] = meshgrid(offsets, offsets);    % columns are x (outer index), rows y
c = N / 2 + 1;
n_rel = 1 - 0.5 * g^2 * (X.^2 + Y.^2);       % n / n0

% A Gaussian of radius w_in (RVGaussAperture's width is the 1/e intensity radius).
F = RVGaussAperture(w_in / sqrt(2), x0, 0, 1, RVBegin(gridsize, lambda, N));
z = (0:nc) * ns * dz;
xc = zeros(1, nc + 1);
s2 = zeros(1, nc + 1);
picture = zeros(N, nc + 1);
for t = 0:nc
    if t > 0
        F = RVSteps(dz, ns, n_rel, F);
    end
    I = RVIntensity(0, F);
    P = sum(I(:));
    xc(t + 1) = sum(I(:) .* X(:)) / P;
    s2(t + 1) = sum(I(:) .* Y(:).^2) / P;      % width across the plane of the oscillation
    picture(:, t + 1) = I(c, :)';
end

% Pitch from the two axis crossings of the centroid (at P/4 and 3P/4), interpolated.
cross = [];
for t = 1:nc
    if sign(xc(t)) ~= sign(xc(t + 1))
        cross(end + 1) = z(t) - xc(t) * (z(t + 1) - z(t)) / (xc(t + 1) - xc(t));
    end
end
% Foci: the two minima of the width, each refined by a parabola through three planes.
foci = [];
for t = 2:nc
    if s2(t) < s2(t - 1) && s2(t) <= s2(t + 1)
        a = s2(t - 1); b = s2(t); cc = s2(t + 1);
        foci(end + 1) = z(t) + 0.5 * (a - cc) / (a - 2 * b + cc) * (z(2) - z(1));
    end
end
if numel(cross) ~= 2 || numel(foci) ~= 2
    error('grin_lens: expected two axis crossings and two foci over one pitch, found %d and %d', ...
          numel(cross), numel(foci));
end
pitch_meas = 2 * (cross(2) - cross(1));
refocus = foci(2) - foci(1);
p_off = 100 * abs(pitch_meas - pitch) / pitch;
r_off = 100 * abs(refocus - pitch / 2) / (pitch / 2);
fprintf('GRIN pitch (centroid period): %.3f mm, expected 2 pi / g = %.3f mm (%.2f %% off)\n', ...
        1e3 * pitch_meas, 1e3 * pitch, p_off);
fprintf('Refocusing period (between foci): %.3f mm, expected pi / g = %.3f mm (%.2f %% off)\n', ...
        1e3 * refocus, 1e3 * pitch / 2, r_off);

% Picture: the intensity in the plane of the oscillation (y = 0) over one pitch, the central
% 0.2 mm, with the paraxial ray x0 cos(g z) drawn in; below, the centroid against that ray and
% the 1/e^2 radius across the plane against the Gaussian beam of the medium,
%     w(z)^2 = w_in^2 cos^2(g z) + (w_mode^2 / w_in)^2 sin^2(g z).
png = fullfile(pngdir, 'grin_lens.png');
fig = gallery_figure(1300, 900);
if ~isempty(fig)
    rows = c - 64:c + 64;
    x_um = 1e6 * offsets(rows);
    z_mm = 1e3 * z;
    zf = linspace(0, pitch, 1001);
    ray = x0 * cos(g * zf);
    w_an = sqrt(w_in^2 * cos(g * zf).^2 + (w_mode^2 / w_in)^2 * sin(g * zf).^2);
    img = sqrt(picture(rows, :) / max(max(picture(rows, :))));
    ax = gallery_image(fig, [90, 530, 1120, 300], z_mm, x_um, img, hot(256), [0, 1], ...
                       '(I / I_{max})^{1/2}', 'fill');
    hold(ax, 'on');
    plot(ax, 1e3 * zf, 1e6 * ray, 'c--', 'linewidth', 2);
    text(1e3 * pitch / 2, -45, 'paraxial ray x_0 cos(g z)', 'parent', ax, 'color', 'c', ...
         'horizontalalignment', 'center', 'verticalalignment', 'top');
    text(1e3 * pitch - 0.5, 92, sprintf('one pitch, 2\\pi / g = %.2f mm', 1e3 * pitch), ...
         'parent', ax, 'color', 'w', 'horizontalalignment', 'right', 'verticalalignment', 'top');
    xlabel(ax, 'z [mm]');
    ylabel(ax, 'x [\mum]');
    title(ax, sprintf(['GRIN medium n = n_0 (1 - g^2 r^2 / 2), n_0 = %g, g = %g m^{-1}, ', ...
                       '\\lambda_0 = %g nm: intensity at y = 0'], n0, g, 1e9 * lambda0));

    ax = gallery_axes(fig, [90, 75, 520, 300]);
    plot(ax, 1e3 * zf, 1e6 * ray, 'b-', z_mm(1:2:end), 1e6 * xc(1:2:end), 'ro', ...
         'markersize', 5);
    plot(ax, 1e3 * pitch * [1, 1], [-40, 40], 'k--', 1e3 * cross, [0, 0], 'ks', ...
         'markersize', 8);
    set(ax, 'xlim', [0, 1e3 * pitch * 1.04], 'ylim', [-40, 40]);
    legend(ax, 'x_0 cos(g z)', 'centroid, RVSteps', ...
           sprintf('pitch 2\\pi / g = %.2f mm', 1e3 * pitch), 'axis crossings', ...
           'location', 'north');
    xlabel(ax, 'z [mm]');
    ylabel(ax, 'centroid x [\mum]');
    title(ax, sprintf('Centroid: period %.3f mm, 2\\pi / g = %.3f mm', 1e3 * pitch_meas, ...
                      1e3 * pitch));

    ax = gallery_axes(fig, [720, 75, 490, 300]);
    plot(ax, 1e3 * zf, 1e6 * w_an, 'b-', z_mm(1:2:end), 2e6 * sqrt(s2(1:2:end)), 'ro', ...
         'markersize', 5);
    plot(ax, 1e3 * foci, 2e6 * sqrt(interp1(z, s2, foci)), 'ks', 'markersize', 8);
    plot(ax, 1e3 * [1; 1] * foci, [0; 40] * [1, 1], 'k--', 1e3 * foci, [6, 6], 'k-');
    text(1e3 * mean(foci), 7, sprintf('%.2f mm', 1e3 * refocus), 'parent', ax, ...
         'horizontalalignment', 'center', 'verticalalignment', 'bottom');
    set(ax, 'xlim', [0, 1e3 * pitch], 'ylim', [0, 55]);
    legend(ax, 'w(z) of the medium''s Gaussian beam', '2 (<y^2>)^{1/2}, RVSteps', 'foci', ...
           'location', 'north');
    xlabel(ax, 'z [mm]');
    ylabel(ax, 'radius across the plane [\mum]');
    title(ax, sprintf('Foci %.3f mm apart, \\pi / g = %.3f mm', 1e3 * refocus, 1e3 * pitch / 2));
    gallery_print(fig, png);
    fprintf('Picture: %s\n', png);
end

% The three-point Laplacian slows a beam that is tilted by g x0 (0.15 rad of phase per
% sample at the axis) and focused to a radius of 11 samples: the period comes out about
% 0.4 % long, the step length (g dz = 0.025) adds little to that.
if p_off > 1 || r_off > 1
    error('grin_lens: pitch %.3f mm / refocusing %.3f mm off 2 pi / g = %.3f mm', ...
          1e3 * pitch_meas, 1e3 * refocus, 1e3 * pitch);
end
