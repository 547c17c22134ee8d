% A Gaussian beam focused by a thin lens, followed through its focus.
%
% A beam of waist w1 at the lens (Rayleigh range zR1 = pi w1^2 / lambda) focused by a lens
% of focal length f forms a new waist, by the ABCD law of Gaussian beams,
%     w0 = w1 / sqrt(1 + (zR1/f)^2)   at   z0 = f / (1 + (f/zR1)^2),
% slightly before the geometric focus. The lens is split in two: RVLens applies one half of
% its power to the samples, and the other half (focal length fb = 2 f) sets the curvature of
% the coordinate system of RVLensForvard, whose grid then shrinks by 1 - z/fb and still
% holds the beam at the waist. The width w(z) (from the second moments of the intensity) is
% fitted with the beam hyperbola w0^2 (1 + ((z - z0)/zR)^2). RVLensFresnel repeats the run;
% its kernel window ends N/2 cells from each point, which leaves faint copies of the beam
% near the grid edges that the second moments would weigh heavily, so its widths are taken
% from a Gaussian fit to the beam's core. RVConvert returns one plane to normal coordinates,
% where the wave front radius is compared with R(z) = (z - z0) (1 + (zR/(z - z0))^2).
%
% Writes gaussian_focus.png: the intensity through the focus, distance along the horizontal,
% transverse position vertical (+-0.6 mm), with the analytic 1/e^2 radius +-w(z) drawn in.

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
xs = linspace(-0.6e-3, 0.6e-3, 256);
picture = zeros(numel(xs), numel(zs));
for t = 1:numel(zs)
    G = RVLensForvard(fb, zs(t), F);
    spacing = abs(G(N * N + 1)) / N;        % the new grid side sits in the parameter block
    I = RVIntensity(0, G);
    w_fft(t) = radius(I, spacing);
    w_core(t) = core(I, spacing);
    picture(:, t) = interp1(offsets * spacing, I(c, :)', xs, 'linear', 0)';
    H = RVLensFresnel(fb, zs(t), F);
    w_conv(t) = core(RVIntensity(0, H), abs(H(N * N + 1)) / N);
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
fprintf('RVLensFresnel (core fit): waist %.2f um at %.2f mm; RVLensForvard core fit: %.2f um\n', ...
        1e6 * w0c, 1e3 * z0c, 1e6 * min(w_core));

% Wave front in normal coordinates at z = 0.20 m (converging: negative radius).
zc = 0.20;
G = RVConvert(RVLensForvard(fb, zc, F));
spacing = abs(G(N * N + 1)) / N;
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

% Picture: sqrt of the intensity, 4x widened along z, with the analytic +-w(z) in cyan (the
% last entry of the colour map).
img = kron(sqrt(picture / max(picture(:))), ones(1, 4));
idx = uint8(round(254 * img));
zfine = linspace(zs(1), zs(end), size(img, 2));
w_an = w0_expected * sqrt(1 + ((zfine - z0_expected) / zR_expected).^2);
for col = 1:numel(zfine)
    for s = [-1, 1]
        [~, row] = min(abs(xs - s * w_an(col)));
        idx(row, col) = 255;
    end
end
png = fullfile(pngdir, 'gaussian_focus.png');
imwrite(idx, [hot(255); 0, 1, 1], png);
fprintf('Picture: %s\n', png);

% The beam is sampled by at least 5 samples per radius on every plane and its tails are
% far inside the grid, so the widths are good to a small fraction of a percent.
if w_off > 1.0 || z_off > 0.02 || abs(zR - zR_expected) > 0.01 * zR_expected || R_off > 2.0
    error('gaussian_focus: waist %.2f um at %.2f mm, zR %.2f mm, R %.2f mm: off the beam', ...
          1e6 * w0, 1e3 * z0, 1e3 * zR, 1e3 * R_meas);
end
% RVLensFresnel sees the input through two O(1/N) effects of the convolution method: its
% kernel cell is size/(N-1) wide while the source and the lens lay samples size/N apart
% (0.4 % in scale, 0.8 % in the lens power), and its output is the mean of four neighbouring
% convolution values, a blur of 1/3 sample^2 (1.2 % on a waist of 5.4 samples). Together
% they widen the waist by about 0.8 % and move it by about 0.05 zR.
wc_off = 100 * abs(w0c - w0_expected) / w0_expected;
zc_off = abs(z0c - z0_expected) / zR_expected;
fprintf('RVLensFresnel waist %.2f %% and %.3f zR off the analytic beam\n', wc_off, zc_off);
if wc_off > 1.5 || zc_off > 0.07
    error('gaussian_focus: RVLensFresnel waist %.2f um at %.2f mm is off the analytic beam', ...
          1e6 * w0c, 1e3 * z0c);
end
