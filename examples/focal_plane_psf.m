% Point-spread function core: the Airy pattern sampled 20 times per lambda f / D.
%
% A plane wave through a circular pupil of diameter D and a lens of focal length f: in the
% focal plane the intensity is I0 (2 J1(v)/v)^2 with v = pi D r / (lambda f); its first zero,
% the first dark ring, lies at v = 3.8317 (r = 1.2197 lambda f / D). An FFT of the pupil grid
% samples the focal plane every lambda f / size, here a third of lambda f / D; RVFocalPlane
% evaluates the same focal field directly on a grid of any spacing, here 20 samples per
% lambda f / D, with no padding. The script finds the first dark ring on the four half-axes
% through the centre and compares the profile with the analytic pattern.
%
% Writes focal_plane_psf.png: the intensity of the core (axes in micrometres, colour bar) and
% its profile along x with (2 J1(v)/v)^2 drawn over it. Without gnuplot the picture is the
% plain intensity image, without labels.

if exist('outdir', 'var') && ~isempty(outdir)
    pngdir = outdir;
else
    pngdir = fileparts(mfilename('fullpath'));
end

lambda = 632.8e-9;  % wavelength [m]
D = 2e-3;           % pupil diameter [m]
f = 0.5;            % focal length [m]
gridsize = 2.4e-3;  % pupil grid side [m]
N = 384;            % pupil samples per side: the pupil spans 320 of them
per = 20;           % focal samples per lambda f / D
Nf = 161;           % focal samples per side: +-4 lambda f / D

F = RVBegin(gridsize, lambda, N);
F = RVCircAperture(D / 2, 0, 0, F);
unit = lambda * f / D;              % lambda f / D [m]
dp = unit / per;                    % focal spacing [m]
G = RVFocalPlane(f, Nf * dp, Nf, F);

% Focal grid (host index m, 1-based) at r = (m - 1 - Nf div 2) * dp. Dividing the field by
% its phase exp(i k f) / i exp(i pi r^2 / (lambda f)) leaves the real amplitude, which
% changes sign at each dark ring.
U = reshape(G(1:Nf*Nf), Nf, Nf);
c = floor(Nf / 2) + 1;
r = ((1:Nf) - c) * dp;
[X, Y] = meshgrid(r, r);
A = real(U ./ (exp(1i * (2 * pi * f / lambda + pi * (X.^2 + Y.^2) / (lambda * f))) / 1i));
I = abs(U).^2;
I0 = (pi * D^2 / 4)^2 / (lambda * f)^2;

halves = {A(c, c:end), fliplr(A(c, 1:c)), A(c:end, c)', fliplr(A(1:c, c)')};
ring = zeros(1, numel(halves));
for p = 1:numel(halves)
    a = halves{p};
    m = find(sign(a(1:end-1)) ~= sign(a(2:end)), 1);
    % the zero of the parabola through samples m - 1, m, m + 1, between m and m + 1
    y0 = a(m - 1); y1 = a(m); y2 = a(m + 1);
    pa = 0.5 * (y0 + y2) - y1; pb = 0.5 * (y2 - y0);
    t = y1 / (y1 - y2);
    for it = 1:8
        t = t - (pa * t^2 + pb * t + y1) / (2 * pa * t + pb);
    end
    ring(p) = (m - 1 + t) * dp;
end
v_meas = pi * D * mean(ring) / (lambda * f);
off = 100 * abs(v_meas - 3.8317) / 3.8317;
fprintf('First dark ring: v = %.4f (r = %.2f um), expected 3.8317 (r = %.2f um), %.3f %% off\n', ...
        v_meas, 1e6 * mean(ring), 1e6 * 3.8317 / pi * unit, off);
fprintf('Peak: %.5f of (pi D^2/4)^2 / (lambda f)^2\n', I(c, c) / I0);

% Picture.
png = fullfile(pngdir, 'focal_plane_psf.png');
have_gnuplot = ~isempty(file_in_path(getenv('PATH'), 'gnuplot')) && ...
               any(strcmp(available_graphics_toolkits(), 'gnuplot'));
if have_gnuplot
    warning('off', 'Octave:gnuplot-graphics');
    graphics_toolkit('gnuplot');
    h = figure('visible', 'off');
    % gnuplot's PNG terminal draws 72 pixels per inch of paper: 1152 x 504 pixels
    set(h, 'paperunits', 'inches', 'paperposition', [0 0 16 7]);
    um = 1e6 * r;
    subplot(1, 2, 1);
    imagesc(um, um, log10(max(I' / I0, 1e-5)));   % x along the columns, y upward
    axis image; axis xy;
    caxis([-5 0]);
    colormap(hot(256));
    cb = colorbar();
    ylabel(cb, 'log_{10}(I / I_0)');
    xlabel('x [\mum]'); ylabel('y [\mum]');
    title(sprintf('PSF core, %d samples per \\lambda f/D (RVFocalPlane)', per));
    subplot(1, 2, 2);
    va = linspace(pi * D * r(1) / (lambda * f), pi * D * r(end) / (lambda * f), 2001);
    airy = (2 * besselj(1, va) ./ va).^2;
    airy(va == 0) = 1;
    semilogy(1e6 * va * lambda * f / (pi * D), airy, 'b-', um, I(c, :) / I0, 'r.');
    axis([um(1) um(end) 1e-5 100]);   % room above the peak for the legend
    grid on;
    xlabel('x [\mum]'); ylabel('I / I_0 along y = 0');
    legend('(2 J_1(v)/v)^2,  v = \pi D x / (\lambda f)', 'RVFocalPlane', 'location', 'northeast');
    title(sprintf('profile: first dark ring at v = %.4f (analytic 3.8317)', v_meas));
    set(findall(h, '-property', 'fontsize'), 'fontsize', 12);
    print(h, png, '-dpngcairo');   % gnuplot's own PNG terminal
    close(h);
else
    L = log10(max(I' / I0, 1e-4));   % four decades below the peak, y upward
    imwrite(uint8(round((flipud(L) + 4) / 4 * 255)), hot(256), png);
    fprintf('gnuplot is missing: the picture has no labels\n');
end
fprintf('Picture: %s\n', png);

% The pupil of 320 samples across is staircase-shaped: its zeros differ from a true disc's by
% about 1e-4 of their value.
tolerance = 0.1;  % percent
if off > tolerance
    error('focal_plane_psf: first dark ring at v = %.4f is %.3f %% from 3.8317 (tolerance %.1f %%)', ...
          v_meas, off, tolerance);
end
