% Gauss-Hermite modes TEM(m,n): the transverse modes of a laser with a rectangular symmetry.
%
% RVGaussHermite(n, m, 1, w0, F) puts the mode H_m(sqrt(2) x / w0) H_n(sqrt(2) y / w0)
% exp(-(x^2 + y^2) / w0^2) on the grid (m along x, n along y). Its second-moment radius
% along x is w0 sqrt(2 m + 1) (along y w0 sqrt(2 n + 1)). A mode keeps its shape as it
% propagates: after one Rayleigh range zR = pi w0^2 / lambda every radius has grown by
% sqrt(2), the front has the radius 2 zR, and the mode lags the plane wave by the Gouy phase
% (m + n + 1) pi / 4, so TEM(m,n) lags TEM(0,0) by (m + n) pi / 4. RVForvard propagates
% the sixteen modes with m, n = 0 .. 3.
%
% Writes gauss_hermite_modes.png: the intensities of the sixteen modes at the waist, each on
% its own peak, 2.1 mm across (m grows to the right, n upwards), with their profiles, radii
% and Gouy phases against the analytic ones.

if exist('outdir', 'var') && ~isempty(outdir)
    pngdir = outdir;
else
    pngdir = fileparts(mfilename('fullpath'));
end

lambda = 1064e-9;
w0 = 0.3e-3;                % waist radius (1/e amplitude) [m]
N = 128;
gridsize = 14 * w0;         % the highest modes, grown by sqrt(2), stay well inside
zR = pi * w0^2 / lambda;

dx = gridsize / N;
offsets = ((0:N - 1) - N / 2) * dx;
[X, Y] = meshgrid(offsets, offsets);    % columns are x (outer index), rows are y
width = @(I, U) sqrt(4 * sum(I(:) .* U(:).^2) / sum(I(:)));     % second-moment radius

% Physicists' Hermite polynomials H_0 .. H_3, and the analytic mode at z = zR: radius
% sqrt(2) w0, front radius 2 zR (phase k r^2 / (4 zR) = r^2 / (2 w0^2)).
H = {@(u) ones(size(u)), @(u) 2 * u, @(u) 4 * u.^2 - 2, @(u) 8 * u.^3 - 12 * u};
hermite = @(k, u) H{k + 1}(u);
w1 = sqrt(2) * w0;
front = exp(1i * (X.^2 + Y.^2) / (2 * w0^2));

F0 = RVBegin(gridsize, lambda, N);
Fpic = RVBegin(7 * w0, lambda, N);      % a tighter grid for the picture
worst_w = 0;
worst_gouy = 0;
tiles = cell(4, 4);
phase00 = 0;
radii = zeros(4, 4, 4);     % (n + 1, m + 1, :) = wx, wy at the waist, wx, wy after zR
lags = zeros(4, 4);
profiles = zeros(4, N);     % TEM(m,0) along x through the centre
for n = 0:3
    for m = 0:3
        F = RVGaussHermite(n, m, 1, w0, F0);
        I = RVIntensity(0, F);
        tiles{n + 1, m + 1} = RVIntensity(1, RVGaussHermite(n, m, 1, w0, Fpic));
        wx = width(I, X); wy = width(I, Y);
        G = RVForvard(zR, F);
        J = RVIntensity(0, G);
        gx = width(J, X); gy = width(J, Y);
        errs = [wx / (w0 * sqrt(2 * m + 1)), wy / (w0 * sqrt(2 * n + 1)), ...
                gx / (w1 * sqrt(2 * m + 1)), gy / (w1 * sqrt(2 * n + 1))] - 1;
        worst_w = max(worst_w, 100 * max(abs(errs)));
        % Phase of the overlap with the analytic mode at zR.
        U = hermite(m, sqrt(2) * X / w1) .* hermite(n, sqrt(2) * Y / w1) .* ...
            exp(-(X.^2 + Y.^2) / w1^2) .* front;
        ov = sum(sum(conj(U) .* G(1:N, 1:N)));
        if n == 0 && m == 0
            phase00 = angle(ov);
        end
        lag = mod(phase00 - angle(ov) + pi, 2 * pi) - pi;      % in (-pi, pi]
        expected_lag = mod((m + n) * pi / 4 + pi, 2 * pi) - pi;
        worst_gouy = max(worst_gouy, abs(mod(lag - expected_lag + pi, 2 * pi) - pi));
        radii(n + 1, m + 1, :) = [wx, wy, gx, gy];
        lags(n + 1, m + 1) = lag;
        if n == 0
            profiles(m + 1, :) = I(N / 2 + 1, :);
        end
        if n == 2 && m == 3
            fprintf(['TEM(3,2): radii %.4f / %.4f mm, expected w0 sqrt(2m+1) = %.4f, ', ...
                     'w0 sqrt(2n+1) = %.4f mm\n'], ...
                    1e3 * wx, 1e3 * wy, 1e3 * w0 * sqrt(7), 1e3 * w0 * sqrt(5));
            fprintf(['TEM(3,2) after zR: radii %.4f / %.4f mm (x sqrt 2 expected), Gouy lag ', ...
                     'behind TEM(0,0) %.4f rad, expected 5 pi / 4 = %.4f rad\n'], ...
                    1e3 * gx, 1e3 * gy, mod(lag, 2 * pi), 5 * pi / 4);
        end
    end
end
fprintf('Sixteen modes: radii within %.1e %% of w0 sqrt(2m+1), Gouy phases within %.1e rad\n', ...
        worst_w, worst_gouy);

% Picture: the sixteen intensities at the waist, each on its own peak (m to the right, n
% upwards); the profiles of TEM(m,0) along x against H_m(sqrt(2) x / w0)^2 exp(-2 x^2 / w0^2);
% the radii against w0 sqrt(2m+1) at the waist and sqrt(2) times that after zR; and the Gouy
% lags against (m + n) pi / 4.
png = fullfile(pngdir, 'gauss_hermite_modes.png');
fig = gallery_figure(1400, 900);
if ~isempty(fig)
    % One mosaic of the sixteen tiles (128 samples, 2.1 mm each) with blank gaps of 8 samples;
    % its ticks give x and y within each tile.
    dxp = 7 * w0 / N * 1e3;                             % the picture grid [mm]
    pitch = (N + 8) * dxp;                              % tile to tile [mm]
    mosaic = nan(4 * N + 24);
    for n = 0:3
        for m = 0:3
            mosaic(n * (N + 8) + (1:N), m * (N + 8) + (1:N)) = tiles{n + 1, m + 1};
        end
    end
    v = ((0:4 * N + 23) - N / 2) * dxp;                 % tile (0,0) centred on 0
    ax = gallery_image(fig, [85, 85, 760, 640], v, v, mosaic, hot(256), [0, 1], ...
                       'I / I_{peak} of each mode');
    ticks = [-0.5; 0; 0.5] + (0:3) * pitch;
    set(ax, 'xtick', ticks(:), 'ytick', ticks(:), ...
        'xticklabel', repmat({'-0.5', '0', '0.5'}, 1, 4), ...
        'yticklabel', repmat({'-0.5', '0', '0.5'}, 1, 4));
    for n = 0:3
        for m = 0:3
            text(m * pitch - 0.98, n * pitch + 0.9, sprintf('TEM_{%d%d}', m, n), 'parent', ax, ...
                 'color', 'w', 'fontsize', 11);
        end
    end
    xlabel(ax, 'x [mm], m = 0 .. 3 to the right');
    ylabel(ax, 'y [mm], n = 0 .. 3 upwards');
    title(ax, sprintf('TEM_{mn} at the waist, w_0 = %g mm', 1e3 * w0));

    ax = gallery_axes(fig, [990, 665, 380, 170]);
    x = offsets * 1e3;
    xs = linspace(-2.1e-3, 2.1e-3, 841);
    colours = 'kbrm';
    shown = abs(offsets) <= 2.1e-3;
    lines = zeros(1, 4);
    for m = 0:3
        shape = hermite(m, sqrt(2) * xs / w0).^2 .* exp(-2 * xs.^2 / w0^2);
        peak = max(shape);
        lines(m + 1) = plot(ax, 1e3 * xs, shape / peak, [colours(m + 1), '-'], 'linewidth', 1);
        plot(ax, x(shown), profiles(m + 1, shown) / peak, [colours(m + 1), 'o'], ...
             'markersize', 3);
    end
    set(ax, 'xlim', [-2.1, 2.1], 'ylim', [0, 1.1]);
    legend(ax, lines, 'm = 0', 'm = 1', 'm = 2', 'm = 3', 'location', 'northeast');
    xlabel(ax, 'x [mm]');
    ylabel(ax, 'I / analytic peak');
    title(ax, 'TEM_{m0} (o) and H_m^2 e^{-2x^2/w_0^2} (lines)');

    ax = gallery_axes(fig, [990, 370, 380, 170]);
    mm = 0:3;
    plot(ax, mm, 1e3 * w0 * sqrt(2 * mm + 1), 'b-', mm, 1e3 * w1 * sqrt(2 * mm + 1), 'r-');
    for n = 0:3
        plot(ax, mm, 1e3 * radii(n + 1, :, 1), 'bo', mm, 1e3 * radii(n + 1, :, 3), 'ro', ...
             mm, 1e3 * squeeze(radii(:, n + 1, 2))', 'bx', ...
             mm, 1e3 * squeeze(radii(:, n + 1, 4))', 'rx', 'markersize', 7);
    end
    set(ax, 'xlim', [-0.2, 3.2], 'xtick', 0:3);
    legend(ax, 'w_0 (2m+1)^{1/2}', 'after z_R: 2^{1/2} w_0 (2m+1)^{1/2}', 'location', 'northwest');
    xlabel(ax, 'm (o: radius along x), n (x: along y)');
    ylabel(ax, 'radius [mm]');
    title(ax, 'Second-moment radii');

    ax = gallery_axes(fig, [990, 75, 380, 170]);
    order = repmat(0:3, 4, 1) + repmat((0:3)', 1, 4);
    lag_shown = mod(lags + pi / 8, 2 * pi) - pi / 8;       % 0 .. 3 pi / 2 expected
    plot(ax, [0, 6], [0, 6] * pi / 4, 'b-', order(:), lag_shown(:), 'ro', 'markersize', 6);
    set(ax, 'xlim', [-0.2, 6.2], 'ylim', [-0.3, 5], 'xtick', 0:6);
    legend(ax, '(m + n) \pi / 4', 'RVForvard', 'location', 'northwest');
    xlabel(ax, 'm + n');
    ylabel(ax, 'lag [rad]');
    title(ax, 'Gouy phase behind TEM_{00} after z_R');
    gallery_print(fig, png);
    fprintf('Picture: %s\n', png);
end

% The modes are sampled by 9 samples per waist radius and end far inside the grid: their
% second moments and overlaps are exact to well below these bounds.
if worst_w > 0.5 || worst_gouy > 0.01
    error('gauss_hermite_modes: radii off by %.3f %%, Gouy phases off by %.4f rad', ...
          worst_w, worst_gouy);
end
