% Talbot effect: a grating lit by a plane wave images itself at z_T = 2 d^2 / lambda.
%
% A grating of period d diffracts into orders of transverse frequency m/d; in paraxial
% propagation order m gains the phase -pi lambda z m^2 / d^2, which is a whole number of
% turns for every m at z = 2 d^2 / lambda: the field repeats itself there (and at half that
% distance it repeats shifted by half a period). The grating, a line grating of 50 % open
% bars made with RVMultIntensity, is propagated with RVForvard through one Talbot length;
% the distance of best self-image is found from the correlation of each intensity profile
% with the grating itself.
%
% Writes talbot.png: the Talbot carpet, intensity across two periods against distance from the
% grating (0 to z_T), and the correlation of each plane with the grating.

if exist('outdir', 'var') && ~isempty(outdir)
    pngdir = outdir;
else
    pngdir = fileparts(mfilename('fullpath'));
end

lambda = 500e-9;    % wavelength [m]
period = 320e-6;    % grating period [m]
N = 512;            % samples per side
M = 8;              % periods across the grid: the grid is exactly periodic
gridsize = M * period;
zT = 2 * period^2 / lambda;

% Grating bars along y: the transmission depends on x (the outer index, host column) only.
spp = N / M;                            % samples per period
x_index = 0:N - 1;
open = mod(x_index, spp) < spp / 2;
T = repmat(double(open), N, 1);
F0 = RVMultIntensity(T, RVBegin(gridsize, lambda, N));
I0 = RVIntensity(0, F0);
ref = I0(N / 2 + 1, :);

% Carpet: 129 planes from 0 to z_T, one of them at z_T / 2.
nz = 129;
zs = (0:nz - 1) / (nz - 1) * zT;
carpet = zeros(nz, N);
for t = 1:nz
    I = RVIntensity(0, RVForvard(zs(t), F0));
    carpet(t, :) = I(N / 2 + 1, :);
end

% Best self-image between 0.9 z_T and 1.1 z_T: maximise the correlation coefficient with the
% grating over a scan in steps of 1 %, then fit a parabola to the three best planes.
zscan = linspace(0.9, 1.1, 21) * zT;
s = zeros(size(zscan));
for t = 1:numel(zscan)
    I = RVIntensity(0, RVForvard(zscan(t), F0));
    row = I(N / 2 + 1, :);
    cc = corrcoef(row, ref);
    s(t) = cc(1, 2);
end
[~, k] = max(s);
step = zscan(2) - zscan(1);
z_best = zscan(k) + step * 0.5 * (s(k - 1) - s(k + 1)) / (s(k - 1) - 2 * s(k) + s(k + 1));

% Half way, the image is the grating shifted by half a period.
I = RVIntensity(0, RVForvard(zT / 2, F0));
cc = corrcoef(I(N / 2 + 1, :), circshift(ref, [0, spp / 2]));
half_corr = cc(1, 2);

off = 100 * abs(z_best - zT) / zT;
fprintf('Talbot self-image: %.2f mm, expected 2 d^2 / lambda = %.2f mm (%.3f %% off)\n', ...
        1e3 * z_best, 1e3 * zT, off);
fprintf('Correlation with the grating: %.4f at z_T; with it shifted by d/2: %.4f at z_T/2\n', ...
        max(s), half_corr);

% Picture: the carpet over two periods (x upwards, distance z to the right; the colour scale
% saturates at twice the mean intensity so that the fine structure shows), the correlation of
% each plane with the grating and with the grating shifted by half a period, and the scan
% about z_T with its parabola, against z_T = 2 d^2 / lambda.
png = fullfile(pngdir, 'talbot.png');
fig = gallery_figure(1250, 850);
if ~isempty(fig)
    cols = N / 2 + 1 - spp:N / 2 + spp;
    x_um = (cols - 1 - N / 2) * gridsize / N * 1e6;
    z_mm = 1e3 * zs;
    gallery_image(fig, [90, 500, 1060, 280], z_mm, x_um, carpet(:, cols)', hot(256), ...
                  [0, 2], 'I / I_{mean}', 'fill');
    xlabel('z [mm]');
    ylabel('x [\mum]');
    title(sprintf('Talbot carpet behind a grating of period d = %g \\mum, \\lambda = %g nm', ...
                  1e6 * period, 1e9 * lambda));
    corr_ref = zeros(1, nz);
    corr_half = zeros(1, nz);
    for t = 1:nz
        cc = corrcoef(carpet(t, :), ref);
        corr_ref(t) = cc(1, 2);
        cc = corrcoef(carpet(t, :), circshift(ref, [0, spp / 2]));
        corr_half(t) = cc(1, 2);
    end
    ax = gallery_axes(fig, [90, 75, 600, 290]);
    plot(ax, z_mm, corr_ref, 'r.-', z_mm, corr_half, 'b.-', 'markersize', 8);
    plot(ax, 1e3 * zT * [1, 1], [-1.1, 1.1], 'k--', 1e3 * zT / 2 * [1, 1], [-1.1, 1.1], 'k--');
    text(1e3 * zT - 4, 1.02, sprintf('z_T = 2 d^2 / \\lambda = %.1f mm', 1e3 * zT), ...
         'parent', ax, 'horizontalalignment', 'right', 'verticalalignment', 'bottom');
    text(1e3 * zT / 2 - 4, 1.02, 'z_T / 2', 'parent', ax, 'horizontalalignment', 'right', ...
         'verticalalignment', 'bottom');
    set(ax, 'xlim', [0, 1e3 * zT], 'ylim', [-1.1, 2.2], 'ytick', -1:0.5:1);
    legend(ax, 'with the grating', 'with the grating shifted by d/2', 'location', 'north');
    xlabel(ax, 'z [mm]');
    ylabel(ax, 'correlation coefficient');
    title(ax, 'Each plane of the carpet against the grating');
    ax = gallery_axes(fig, [800, 75, 350, 290]);
    t = k - 1:k + 1;
    pa = polyfit(zscan(t) - zscan(k), s(t), 2);
    zf = linspace(zscan(k - 1), zscan(k + 1), 101);
    plot(ax, 1e3 * zscan, s, 'ro', 1e3 * zf, polyval(pa, zf - zscan(k)), 'r-', ...
         'markersize', 5);
    plot(ax, 1e3 * zT * [1, 1], [0.5, 1.2], 'k--');
    set(ax, 'xlim', 1e3 * zscan([1, end]), 'ylim', [0.5, 1.2]);
    legend(ax, 'scan in 1 % steps', 'parabola', 'z_T', 'location', 'northwest');
    xlabel(ax, 'z [mm]');
    title(ax, sprintf('Best self-image at %.2f mm', 1e3 * z_best));
    gallery_print(fig, png);
    fprintf('Picture: %s\n', png);
end

% On a grid that holds a whole number of periods the paraxial revival is exact, and the
% intensity is symmetric about z_T, so the parabola through the best three planes of the 1 %
% scan places the peak well inside one step.
tolerance = 0.5;  % percent
if off > tolerance || max(s) < 0.999 || half_corr < 0.999
    error('talbot: self-image at %.2f mm (%.3f %% from %.2f mm), correlations %.4f / %.4f', ...
          1e3 * z_best, off, 1e3 * zT, max(s), half_corr);
end
