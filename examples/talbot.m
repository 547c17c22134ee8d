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
% Writes talbot.png: the Talbot carpet, intensity across two periods (horizontal) against
% distance from the grating (downwards, 0 to z_T).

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

% Carpet: 128 planes from 0 to z_T.
nz = 128;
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

% Picture: two periods across (128 samples, widened 2x), 128 planes down, stretched 2x; the
% colour scale saturates at twice the mean intensity so that the fine structure shows.
cols = N / 2 + 1 - spp:N / 2 + spp;
img = carpet(:, cols);
img = kron(img, ones(2, 2));
idx = uint8(round(255 * min(img / (2 * mean(img(:))), 1)));
png = fullfile(pngdir, 'talbot.png');
imwrite(idx, hot(256), png);
fprintf('Picture: %s\n', png);

% On a grid that holds a whole number of periods the paraxial revival is exact, and the
% intensity is symmetric about z_T, so the parabola through the best three planes of the 1 %
% scan places the peak well inside one step.
tolerance = 0.5;  % percent
if off > tolerance || max(s) < 0.999 || half_corr < 0.999
    error('talbot: self-image at %.2f mm (%.3f %% from %.2f mm), correlations %.4f / %.4f', ...
          1e3 * z_best, off, 1e3 * zT, max(s), half_corr);
end
