% Young's double slit: two narrow slits a distance d apart, seen on a screen at distance z.
%
% The waves from the two slits reach a screen point x with a path difference x d / z, so the
% intensity carries fringes cos^2(pi x d / (lambda z)) of period lambda z / d under the
% diffraction envelope of one slit. The slits are cut with RVRectAperture (a wide opening)
% and RVRectScreen (the bar between the slits); RVForvard carries the field to the screen.
% The period is read from the fringe line in the spectrum of the intensity profile, which
% sits at d / (lambda z) whatever the envelope (the envelope only widens the line).
%
% Writes young_double_slit.png: the intensity on the screen (square-root scale), and its
% profile across the fringes against the two-slit formula.

if exist('outdir', 'var') && ~isempty(outdir)
    pngdir = outdir;
else
    pngdir = fileparts(mfilename('fullpath'));
end

lambda = 632.8e-9;  % wavelength [m]
a = 0.15e-3;        % slit width [m]
d = 1.0e-3;         % slit separation, centre to centre [m]
h = 3e-3;           % slit height [m]
z = 1.0;            % distance to the screen [m]
% The envelope's first zeros lie at +-lambda z / a = 4.2 mm, but the slits' edges diffract
% farther: on N samples the steepest plane wave walks lambda z N / (2 gridsize) sideways, and
% it stays off the grid's outer sixteenth (where it would wrap around) for
% gridsize^2 >= (8/7) lambda z N, 27 mm here. On 32 mm the spacing (31.25 um) puts the slits'
% centres at +-16 samples: their distance is d exactly (each slit 5 samples, 0.156 mm, wide).
gridsize = 32e-3;   % grid side [m]
N = 1024;

F = RVBegin(gridsize, lambda, N);
F = RVRectAperture(d + a, h, 0, 0, 0, F);
F = RVRectScreen(d - a, 2 * h, 0, 0, 0, F);
F = RVForvard(z, F);
I = RVIntensity(1, F);

% Profile along x through the centre (host row N/2+1 is y = 0), and its spectrum, zero-padded
% so that the peak can be located finely.
dx = gridsize / N;
row = I(N / 2 + 1, :);
row = row - mean(row);
pad = 16 * N;
S = abs(fft(row, pad));
nu = (0:pad - 1) / (pad * dx);          % spatial frequency [1/m]
% The envelope's own spectrum ends at a / (lambda z); the fringe line lies beyond it.
search = find(nu > 1.5 * a / (lambda * z) & nu < 0.5 / dx);
[~, k] = max(S(search));
k = search(k);
shift = 0.5 * (S(k - 1) - S(k + 1)) / (S(k - 1) - 2 * S(k) + S(k + 1));
period = 1 / ((k - 1 + shift) / (pad * dx));
expected = lambda * z / d;
off = 100 * abs(period - expected) / expected;
fprintf('Young fringe spacing: %.4f mm, expected lambda z / d = %.4f mm (%.2f %% off)\n', ...
        1e3 * period, 1e3 * expected, off);

% Picture: the central 8 mm of the screen (square-root scale), and the profile along x
% against cos^2(pi x d / (lambda z)) under the envelope sinc^2(pi x a / (lambda z)).
png = fullfile(pngdir, 'young_double_slit.png');
fig = gallery_figure(1300, 540);
if ~isempty(fig)
    c = N / 2 + 1;
    k = c - round(4e-3 / dx):c + round(4e-3 / dx);
    u = (k - c) * dx * 1e3;                             % [mm]
    gallery_image(fig, [80, 75, 470, 410], u, u, sqrt(I(k, k) / max(max(I(k, k)))), ...
                  hot(256), [0, 1], '(I / I_{peak})^{1/2}');
    xlabel('x [mm]');
    ylabel('y [mm]');
    title(sprintf('Screen %g m behind the slits', z));
    ax = gallery_axes(fig, [700, 75, 560, 410]);
    k = c - round(4.5e-3 / dx):c + round(4.5e-3 / dx);
    xs = linspace(-4.5e-3, 4.5e-3, 4001);
    t = pi * a * xs / (lambda * z);
    envelope = (sin(t) ./ t).^2;
    envelope(t == 0) = 1;
    fringes = cos(pi * d * xs / (lambda * z)).^2 .* envelope;
    plot(ax, (k - c) * dx * 1e3, I(c, k) / I(c, c), 'r-', 'linewidth', 2.5);
    plot(ax, 1e3 * xs, fringes, 'b-', 'linewidth', 1);
    plot(ax, 1e3 * xs, envelope, 'k--', 'linewidth', 1);
    set(ax, 'xlim', [-4.5, 4.5], 'ylim', [0, 1.35]);
    legend(ax, sprintf('RVForvard, y = 0 (a = %g mm, d = %g mm)', 1e3 * a, 1e3 * d), ...
           'cos^2(\pi x d / \lambda z) sinc^2(\pi x a / \lambda z)', ...
           'single-slit envelope sinc^2(\pi x a / \lambda z)', 'location', 'north');
    xlabel(ax, 'x [mm]');
    ylabel(ax, 'I / I(0)');
    title(ax, sprintf('Fringe spacing %.4f mm, \\lambda z / d = %.4f mm', ...
                      1e3 * period, 1e3 * expected));
    gallery_print(fig, png);
    fprintf('Picture: %s\n', png);
end

% The Fresnel number of one slit, a^2 / (lambda z) = 0.04, is small: the slit pattern is
% nearly Fraunhofer and its residual phase shifts the fringe line by far less than 1 %.
tolerance = 1.0;  % percent
if off > tolerance
    error('young_double_slit: fringe spacing %.4f mm, %.2f %% from %.4f mm (tolerance %.1f %%)', ...
          1e3 * period, off, 1e3 * expected, tolerance);
end
