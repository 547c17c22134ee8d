% Zernike aberrations: point-spread functions and the Strehl ratio.
%
% A wave front error phi over a circular pupil lowers the peak of the point-spread function
% to the Strehl ratio S = |<exp(i phi)>|^2 (the mean over the pupil). For small errors the
% Marechal approximation S = exp(-sigma^2) holds, sigma being the RMS phase error; for the
% Zernike terms of RVZernike (no normalisation, amplitude A at the pupil rim) the RMS is
% A / sqrt(n + 1) for m = 0 and A / sqrt(2 (n + 1)) otherwise. Each aberration is given the
% RMS error lambda/14 of the Marechal criterion (S = 0.82). RVStrehl's value is compared
% with the Marechal approximation and with the exact pupil mean, evaluated here by
% quadrature of the analytic polynomials.
%
% Writes zernike_strehl.png: PSFs with a larger error, lambda/5 RMS, where their shapes show
% (square-root scale, each on its own peak): perfect, defocus, astigmatism / coma, spherical
% aberration, all four together at lambda/10 each.

if exist('outdir', 'var') && ~isempty(outdir)
    pngdir = outdir;
else
    pngdir = fileparts(mfilename('fullpath'));
end

lambda = 550e-9;
sigma = 2 * pi / 14;                % RMS phase error of each case [rad]
% n, m, radial polynomial, name
cases = {2, 0, @(r) 2 * r.^2 - 1,            'defocus'
         2, 2, @(r) r.^2,                    'astigmatism'
         3, 1, @(r) 3 * r.^3 - 2 * r,        'coma'
         4, 0, @(r) 6 * r.^4 - 6 * r.^2 + 1, 'spherical'};
rms_unit = @(n, m) 1 / sqrt((n + 1) * (1 + (m ~= 0)));     % RMS of the term for A = 1

% Exact pupil mean by midpoint quadrature in polar coordinates (rho weighted).
[rho, th] = meshgrid(((1:1200) - 0.5) / 1200, ((1:720) - 0.5) / 720 * 2 * pi);
angular = @(m) (m > 0) * sin(m * th) + (m <= 0) * cos(m * th);
exact = @(phi) abs(sum(exp(1i * phi(:)) .* rho(:)) / sum(rho(:)))^2;

% Strehl on a fine pupil: 120 samples in radius.
N = 256;
gridsize = 1e-3;
R = 120 / N * gridsize;
P = RVCircAperture(R, 0, 0, RVBegin(gridsize, lambda, N));

ncase = size(cases, 1);
S_rv = zeros(1, ncase + 1);
S_ex = zeros(1, ncase + 1);
S_mar = zeros(1, ncase + 1);
names = [cases(:, 4)', {'all four'}];
phi_all = zeros(size(rho));
F_all = P;
for t = 1:ncase
    [n, m, radial] = cases{t, 1:3};
    A = sigma / rms_unit(n, m);
    S_rv(t) = RVStrehl(RVZernike(n, m, R, A, P));
    S_ex(t) = exact(A * radial(rho) .* angular(m));
    S_mar(t) = exp(-sigma^2);
    % The combination: every term at half the RMS, lambda/28, so lambda/14 in all.
    F_all = RVZernike(n, m, R, A / 2, F_all);
    phi_all = phi_all + A / 2 * radial(rho) .* angular(m);
end
S_rv(end) = RVStrehl(F_all);
S_ex(end) = exact(phi_all);
S_mar(end) = exp(-sigma^2);

worst_exact = 0;
worst_marechal = 0;
for t = 1:ncase + 1
    e_ex = 100 * abs(S_rv(t) - S_ex(t)) / S_ex(t);
    e_mar = 100 * abs(S_rv(t) - S_mar(t)) / S_mar(t);
    fprintf(['Strehl, %-12s: %.4f, Marechal exp(-sigma^2) = %.4f (%.2f %% off), ', ...
             'exact pupil mean %.4f (%.2f %% off)\n'], ...
            names{t}, S_rv(t), S_mar(t), e_mar, S_ex(t), e_ex);
    worst_exact = max(worst_exact, e_ex);
    worst_marechal = max(worst_marechal, e_mar);
end

% PSFs: a pupil of 32 samples in radius on a 256 grid, focused with RVPipFFT (the Airy
% radius is then 1.22 * 256 / 64 = 4.9 samples); tiles of 42 x 42 samples, doubled.
sigma_show = 2 * pi / 5;
Rp = 32 / N * gridsize;
Q = RVCircAperture(Rp, 0, 0, RVBegin(gridsize, lambda, N));
fields = {Q};
Qall = Q;
for t = 1:ncase
    [n, m] = cases{t, 1:2};
    A = sigma_show / rms_unit(n, m);
    fields{end + 1} = RVZernike(n, m, Rp, A, Q);
    Qall = RVZernike(n, m, Rp, A / 2, Qall);
end
fields{end + 1} = Qall;
c = N / 2 + 1;
tiles = cell(1, numel(fields));
for t = 1:numel(fields)
    I = RVIntensity(1, RVPipFFT(1, fields{t}));
    tiles{t} = kron(flipud(sqrt(I(c - 21:c + 20, c - 21:c + 20))), ones(2, 2));   % y upwards
end
img = [tiles{1}, tiles{2}, tiles{3}; tiles{4}, tiles{5}, tiles{6}];
idx = uint8(round(255 * min(img, 1)));
png = fullfile(pngdir, 'zernike_strehl.png');
imwrite(idx, hot(256), png);
fprintf('Picture: %s\n', png);

% The pupil of 120 samples in radius stands for the disc to a fraction of a percent; the
% Marechal approximation itself is good to O(sigma^4), a few percent at lambda/14.
if worst_exact > 1.0 || worst_marechal > 3.0
    error('zernike_strehl: Strehl ratios off by %.2f %% (exact) / %.2f %% (Marechal)', ...
          worst_exact, worst_marechal);
end
