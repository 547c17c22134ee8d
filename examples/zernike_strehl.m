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
% (square-root scale, on the peak of the perfect one): perfect, defocus, astigmatism / coma,
% spherical aberration, all four together at lambda/10 each; and the Strehl ratios of the four
% aberrations up to lambda/5 RMS against the exact pupil mean and exp(-sigma^2).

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
% radius is then 1.22 * 256 / 64 = 4.9 samples). Behind a lens of focal length f the sample
% of frequency nu lies at x = lambda f nu; after RVPipFFT(1, .) the sample p holds
% nu = (N/2 - p) / size (p from 0), so the focal plane runs against the sample index.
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
f_lens = 25e-3;                         % focal length for the axes of the picture [m]
pitch = lambda * f_lens / gridsize;     % focal-plane sample pitch [m]
psf = cell(1, numel(fields));
for t = 1:numel(fields)
    I = RVIntensity(0, RVPipFFT(1, fields{t}));
    psf{t} = I(c + 20:-1:c - 20, c + 20:-1:c - 20);      % x and y increasing
end
peak0 = max(psf{1}(:));

% Strehl against the RMS error, up to lambda/5: RVStrehl on the fine pupil, and the exact
% pupil mean on a coarser quadrature grid.
rms_waves = 0:0.025:0.2;
rms_fine = linspace(0, 0.2, 21);
[rho_c, th_c] = meshgrid(((1:200) - 0.5) / 200, ((1:120) - 0.5) / 120 * 2 * pi);
angular_c = @(m) (m > 0) * sin(m * th_c) + (m <= 0) * cos(m * th_c);
S_sweep = zeros(ncase, numel(rms_waves));
S_curve = zeros(ncase, numel(rms_fine));
for t = 1:ncase
    [n, m, radial] = cases{t, 1:3};
    for q = 1:numel(rms_waves)
        S_sweep(t, q) = RVStrehl(RVZernike(n, m, R, 2 * pi * rms_waves(q) / rms_unit(n, m), P));
    end
    shape = radial(rho_c) .* angular_c(m) / rms_unit(n, m);
    for q = 1:numel(rms_fine)
        phi = 2 * pi * rms_fine(q) * shape;
        S_curve(t, q) = abs(sum(exp(1i * phi(:)) .* rho_c(:)) / sum(rho_c(:)))^2;
    end
end

% Picture: the six PSFs at lambda/5 RMS on the peak of the perfect one (square-root scale),
% and the Strehl ratios against the exact pupil mean and exp(-sigma^2).
png = fullfile(pngdir, 'zernike_strehl.png');
fig = gallery_figure(1400, 640);
if ~isempty(fig)
    u = (-20:20) * pitch * 1e6;                        % [um]
    tile = 190;
    gap = 24;
    frame = gallery_axes(fig, [40, 45, 3 * (tile + gap) + 21, 2 * tile + 45 + 75]);
    set(frame, 'xtick', [], 'ytick', [], 'xcolor', 'w', 'ycolor', 'w', 'color', 'none');
    grid(frame, 'off');
    set(xlabel(frame, 'x [\mum]'), 'color', 'k');
    set(ylabel(frame, 'y [\mum]'), 'color', 'k');
    set(title(frame, sprintf(['PSFs at \\lambda/5 RMS, D = %g mm, f = %g mm, ', ...
                              '\\lambda = %g nm'], 2e3 * Rp, 1e3 * f_lens, 1e9 * lambda)), ...
        'color', 'k');
    labels = [{'perfect'}, names];
    for t = 1:numel(psf)
        col = mod(t - 1, 3);
        row = 1 - floor((t - 1) / 3);
        ax = gallery_image(fig, [85 + col * (tile + gap), 75 + row * (tile + 45), tile, tile], ...
                           u, u, sqrt(psf{t} / peak0), hot(256), [0, 1], '');
        set(ax, 'xtick', -200:200:200, 'ytick', -200:200:200);
        if row > 0
            set(ax, 'xticklabel', {});
        end
        if col > 0
            set(ax, 'yticklabel', {});
        end
        title(ax, sprintf('%s: %.2f', labels{t}, max(psf{t}(:)) / peak0));
    end
    gallery_colourbar(fig, [85 + 3 * (tile + gap) + 4, 75, 16, 2 * tile + 45], hot(256), ...
                      [0, 1], '(I / I_{peak, perfect})^{1/2}');

    ax = gallery_axes(fig, [940, 75, 410, 470]);
    colours = {[0, 0, 1], [1, 0, 0], [0, 0.6, 0], [0.8, 0, 0.8]};
    h = zeros(1, ncase + 2);
    for t = 1:ncase
        h(t) = plot(ax, rms_fine, S_curve(t, :), '-', 'color', colours{t});
        plot(ax, rms_waves, S_sweep(t, :), 'o', 'color', colours{t}, 'markersize', 6);
    end
    h(end - 1) = plot(ax, rms_fine, exp(-(2 * pi * rms_fine).^2), 'k--');
    h(end) = plot(ax, 1 / 14, S_rv(end), 'ks', 'markersize', 8);
    plot(ax, 1 / 14 * [1, 1], [0, 1], 'k:');
    text(1 / 14 + 0.004, 0.06, '\lambda/14', 'parent', ax);
    set(ax, 'xlim', [0, 0.2], 'ylim', [0, 1.02]);
    legend(ax, h, [cases(:, 4)', {'exp(-\sigma^2)', 'all four'}], 'location', 'northeast');
    xlabel(ax, 'RMS wave-front error [waves]');
    ylabel(ax, 'Strehl ratio');
    title(ax, 'Strehl: RVStrehl (o), exact (lines)');
    gallery_print(fig, png);
    fprintf('Picture: %s\n', png);
end

% The pupil of 120 samples in radius stands for the disc to a fraction of a percent; the
% Marechal approximation itself is good to O(sigma^4), a few percent at lambda/14.
if worst_exact > 1.0 || worst_marechal > 3.0
    error('zernike_strehl: Strehl ratios off by %.2f %% (exact) / %.2f %% (Marechal)', ...
          worst_exact, worst_marechal);
end
