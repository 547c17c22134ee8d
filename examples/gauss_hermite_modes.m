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
% its own peak, 2.1 mm across; m grows to the right, n upwards.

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
for n = 0:3
    for m = 0:3
        F = RVGaussHermite(n, m, 1, w0, F0);
        I = RVIntensity(0, F);
        tiles{n + 1, m + 1} = flipud(RVIntensity(1, RVGaussHermite(n, m, 1, w0, Fpic)));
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

% Picture: 4 x 4 tiles of 64 x 64 (2 x 2 averages of the 128 grid), n = 0 at the bottom.
img = zeros(256, 256);
for n = 0:3
    for m = 0:3
        T = tiles{n + 1, m + 1};
        T = (T(1:2:end, 1:2:end) + T(2:2:end, 1:2:end) + T(1:2:end, 2:2:end) + ...
             T(2:2:end, 2:2:end)) / 4;
        rows = (3 - n) * 64 + (1:64);
        img(rows, m * 64 + (1:64)) = T / max(T(:));
    end
end
png = fullfile(pngdir, 'gauss_hermite_modes.png');
imwrite(uint8(round(255 * img)), hot(256), png);
fprintf('Picture: %s\n', png);

% The modes are sampled by 9 samples per waist radius and end far inside the grid: their
% second moments and overlaps are exact to well below these bounds.
if worst_w > 0.5 || worst_gouy > 0.01
    error('gauss_hermite_modes: radii off by %.3f %%, Gouy phases off by %.4f rad', ...
          worst_w, worst_gouy);
end
