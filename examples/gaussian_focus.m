% A Gaussian beam focused by a thin lens, followed through its focus.
%
% A beam of waist w1 at the lens (Rayleigh range zR1 = pi w1^2 / lambda) focused by a lens
% of focal length f forms a new waist, by the ABCD law of Gaussian beams,
%     w0 = w1 / sqrt(1 + (zR1/f)^2)   at   z0 = f / (1 + (f/zR1)^2),
% slightly before the geometric focus. The lens is split in two: RVLens applies one half of
% its power to the samples, and the other half (focal length fb = 2 f) sets the curvature of
% the coordinate system of RVLensForvard, whose grid then shrinks by 1 - z/fb and still
% holds the beam at the waist. The width w(z) (from the second moments of the intensity) is
% fitted with the beam hyperbola w0^2 (1 + ((z - z0)/zR)^2). RVLensFresnel repeats the run,
% its widths taken from the second moments too. RVConvert returns one plane to normal coordinates,
% where the wave front radius is compared with R(z) = (z - z0) (1 + (zR/(z - z0))^2).
%
% Writes gaussian_focus.png: the intensity through the focus (z in mm, x in um, +-0.4 mm) with
% the analytic 1/e^2 radius +-w(z) drawn in, and the radii measured with RVLensForvard and
% RVLensFresnel against w(z).

if exist('outdir', 'var') && ~isempty(outdir)
    pngdir = outdir;
else
    pngdir = fileparts(mfilename('fullpath'));
end

lambda = 1064e-9;   % wavelength [m]
w1 = 1e-3;          % beam radius at the lens (1/e amplitude, 1/e^2 intensity) [m]
f = 0.25;           % focal length of the lens [m]
gridsize = 8e-3;    % grid side at the lens [m]
N = 256;

fb = 2 * f;                     % part of the power carried by the coordinate system
fa = 1 / (1 / f - 1 / fb);      % part applied to the samples
zR1 = pi * w1^2 / lambda;
w0_expected = w1 / sqrt(1 + (zR1 / f)^2);
z0_expected = f / (1 + (f / zR1)^2);
zR_expected = pi * w0_expected^2 / lambda;

F = RVBegin(gridsize, lambda, N);
F = RVGaussHermite(0, 0, 1, w1, F);
F = RVLens(fa, 0, 0, F);

% Beam radius from the second moments: w^2 = 2 (<x^2> + <y^2>) for a round TEM00 beam.
c = N / 2 + 1;
offsets = (0:N - 1) - N / 2;
[ix, iy] = meshgrid(offsets, offsets);      % columns are x (outer index), rows y
radius = @(I, spacing) spacing * sqrt(2 * (sum(I(:) .* (ix(:).^2 + iy(:).^2)) / sum(I(:)) - ...
                                          (sum(I(:) .* ix(:)) / sum(I(:)))^2 - ...
                                          (sum(I(:) .* iy(:)) / sum(I(:)))^2));

% Radius from a Gaussian fit to the core (intensity above 1/e^2 of the peak).
% log I = const - 2 r^2 / w^2 there, fitted by least squares in r^2 (in samples squared).
rr = ix.^2 + iy.^2;
slope = @(u, v) (mean(u .* v) - mean(u) * mean(v)) / (mean(u.^2) - mean(u)^2);
inside = @(I) I > exp(-2) * max(I(:));
core = @(I, spacing) spacing * sqrt(-2 / slope(rr(inside(I)), log(I(inside(I)))));

zs = linspace(0.20, 0.30, 64);
w_fft = zeros(size(zs));
w_core = zeros(size(zs));
w_conv = zeros(size(zs));
xs = linspace(-0.4e-3, 0.4e-3, 256);     % rows of the picture [m]
picture = zeros(numel(xs), numel(zs));
for t = 1:numel(zs)
    G = RVLensForvard(fb, zs(t), F);
    spacing = real(G(N * N + 1)) / N;       % the new grid side sits in the parameter block
    I = RVIntensity(0, G);
    w_fft(t) = radius(I, spacing);
    w_core(t) = core(I, spacing);
    picture(:, t) = interp1(offsets * spacing, I(c, :)', xs, 'linear', 0)';
    H = RVLensFresnel(fb, zs(t), F);
    w_conv(t) = radius(RVIntensity(0, H), real(H(N * N + 1)) / N);
end

% Least-squares fit of w^2 = A z^2 + B z + C: the waist sits at the vertex of the parabola.
p = polyfit(zs, w_fft.^2, 2);
z0 = -p(2) / (2 * p(1));
w0 = sqrt(p(3) - p(2)^2 / (4 * p(1)));
zR = w0 / sqrt(p(1));
pc = polyfit(zs, w_conv.^2, 2);
z0c = -pc(2) / (2 * pc(1));
w0c = sqrt(pc(3) - pc(2)^2 / (4 * pc(1)));

w_off = 100 * abs(w0 - w0_expected) / w0_expected;
z_off = abs(z0 - z0_expected) / zR_expected;
fprintf('Gaussian waist: %.2f um, expected w1 / sqrt(1 + (zR1/f)^2) = %.2f um (%.2f %% off)\n', ...
        1e6 * w0, 1e6 * w0_expected, w_off);
fprintf('Waist position: %.2f mm from the lens, expected %.2f mm (f = %.0f mm), %.3f zR off\n', ...
        1e3 * z0, 1e3 * z0_expected, 1e3 * f, z_off);
fprintf('Rayleigh range of the fit: %.2f mm, expected pi w0^2 / lambda = %.2f mm\n', ...
        1e3 * zR, 1e3 * zR_expected);
fprintf('RVLensFresnel (second moments): waist %.2f um at %.2f mm; RVLensForvard core fit: %.2f um\n', ...
        1e6 * w0c, 1e3 * z0c, 1e6 * min(w_core));

% Wave front in normal coordinates at z = 0.20 m (converging: negative radius).
zc = 0.20;
G = RVConvert(RVLensForvard(fb, zc, F));
spacing = real(G(N * N + 1)) / N;
E = G(1:N, 1:N);
phi = angle(E * conj(E(c, c)));
r2 = (ix.^2 + iy.^2) * spacing^2;
inner = r2 < radius(abs(E).^2, spacing)^2 / 2;
curv = sum(phi(inner) .* r2(inner)) / sum(r2(inner).^2);    % phi = curv r^2
R_meas = (2 * pi / lambda) / (2 * curv);
u = zc - z0_expected;
R_expected = u * (1 + (zR_expected / u)^2);
R_off = 100 * abs(R_meas - R_expected) / abs(R_expected);
fprintf('Wave front radius at z = %.0f mm: %.2f mm, expected %.2f mm (%.2f %% off)\n', ...
        1e3 * zc, 1e3 * R_meas, 1e3 * R_expected, R_off);

% Picture: the intensity through the focus (square-root scale on the brightest plane) with the
% 1/e^2 radius +-w(z) of the ABCD law drawn in, and the radii measured on every plane, from
% the second moments after RVLensForvard and RVLensFresnel and from the Gaussian fit to the
% core, against w(z) = w0 (1 + ((z - z0) / zR)^2)^(1/2).
png = fullfile(pngdir, 'gaussian_focus.png');
fig = gallery_figure(1300, 560);
if ~isempty(fig)
    zf = linspace(zs(1), zs(end), 1001);
    w_an = w0_expected * sqrt(1 + ((zf - z0_expected) / zR_expected).^2);
    ax = gallery_image(fig, [100, 75, 560, 410], 1e3 * zs, 1e6 * xs, ...
                       sqrt(picture / max(picture(:))), hot(256), [0, 1], ...
                       '(I / I_{max})^{1/2}', 'fill');
    hold(ax, 'on');
    plot(ax, 1e3 * zf, 1e6 * w_an, 'c-', 1e3 * zf, -1e6 * w_an, 'c-', 'linewidth', 1.5);
    text(1e3 * zs(end) - 2, 1e6 * w_an(end) + 20, '\pm w(z), ABCD law', 'parent', ax, ...
         'color', 'c', 'horizontalalignment', 'right', 'verticalalignment', 'bottom');
    xlabel(ax, 'z behind the lens [mm]');
    ylabel(ax, 'x [\mum]');
    title(ax, sprintf('w_1 = %g mm focused by f = %g mm, \\lambda = %g nm', 1e3 * w1, ...
                      1e3 * f, 1e9 * lambda));
    ax = gallery_axes(fig, [800, 75, 460, 410]);
    plot(ax, 1e3 * zf, 1e6 * w_an, 'b-');
    plot(ax, 1e3 * zs, 1e6 * w_fft, 'ro', 'markersize', 8);
    plot(ax, 1e3 * zs, 1e6 * w_conv, 'kx', 'markersize', 7);
    plot(ax, 1e3 * zs, 1e6 * w_core, 'g+', 'markersize', 5);
    plot(ax, 1e3 * z0_expected * [1, 1], [0, 1e6 * w0_expected], 'b--', ...
         1e3 * zs([1, end]), 1e6 * w0_expected * [1, 1], 'b:');
    text(1e3 * z0_expected + 1, 30, sprintf('z_0 = %.2f mm', 1e3 * z0_expected), ...
         'parent', ax, 'color', 'b');
    text(1e3 * zs(1) + 2, 1e6 * w0_expected - 4, sprintf('w_0 = %.2f \\mum', ...
                                                          1e6 * w0_expected), ...
         'parent', ax, 'color', 'b', 'verticalalignment', 'top');
    set(ax, 'xlim', 1e3 * zs([1, end]), 'ylim', [0, 300]);
    legend(ax, 'w(z) = w_0 (1 + ((z - z_0) / z_R)^2)^{1/2}', ...
           'RVLensForvard, second moments', 'RVLensFresnel, second moments', ...
           'RVLensForvard, fit to the core', 'location', 'north');
    xlabel(ax, 'z behind the lens [mm]');
    ylabel(ax, '1/e^2 radius [\mum]');
    title(ax, sprintf('Fitted waist %.2f \\mum at %.2f mm', 1e6 * w0, 1e3 * z0));
    gallery_print(fig, png);
    fprintf('Picture: %s\n', png);
end

% The beam is sampled by at least 5 samples per radius on every plane and its tails are
% far inside the grid, so the widths are good to a small fraction of a percent.
if w_off > 1.0 || z_off > 0.02 || abs(zR - zR_expected) > 0.01 * zR_expected || R_off > 2.0
    error('gaussian_focus: waist %.2f um at %.2f mm, zR %.2f mm, R %.2f mm: off the beam', ...
          1e6 * w0, 1e3 * z0, 1e3 * zR, 1e3 * R_meas);
end
% RVLensFresnel propagates the cell-wise constant field exactly. The lens phase that RVLens
% lays on the samples is a staircase in that field (0.37 rad per cell at the beam radius),
% which narrows the beam at the lens as a sinc(r d / (lambda fa)) taper would and widens the
% waist by about 0.28 %.
wc_off = 100 * abs(w0c - w0_expected) / w0_expected;
zc_off = abs(z0c - z0_expected) / zR_expected;
fprintf('RVLensFresnel waist %.2f %% and %.3f zR off the analytic beam\n', wc_off, zc_off);
if wc_off > 0.5 || zc_off > 0.01
    error('gaussian_focus: RVLensFresnel waist %.2f um at %.2f mm is off the analytic beam', ...
          1e6 * w0c, 1e3 * z0c);
end
