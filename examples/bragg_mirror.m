% A Bragg mirror: the reflectance spectrum of a quarter-wave stack (HL)^p on glass.
%
% A stack of p pairs of quarter-wave layers (high index nH facing the air, low index nL)
% on a substrate ns has at its design wavelength the admittance Y = (nH/nL)^(2p) ns, so
% its peak reflectance is R = ((n0 - Y) / (n0 + Y))^2. Around it lies the stop band, whose
% full width in wavenumber, for many pairs, is
%     dg = (4 / pi) asin((nH - nL) / (nH + nL))   (g = lambda0 / lambda).
% RVReflectMultilayer gives the amplitude reflection coefficient of the stack; the script
% reads it for each wavelength from a small field and compares the peak of an 8-pair
% mirror and the stop band of a 60-pair mirror with these formulas.
%
% Writes bragg_mirror.png: reflectance against wavelength for 8 and 60 pairs, with the
% analytic edges of the stop band dashed.

if exist('outdir', 'var') && ~isempty(outdir)
    pngdir = outdir;
else
    pngdir = fileparts(mfilename('fullpath'));
end

nH = 2.35;          % ZnS
nL = 1.38;          % MgF2
n0 = 1.0;           % air
ns = 1.52;          % glass
lambda0 = 600e-9;   % design wavelength [m]

stack = @(pairs) repmat([nH; nL], pairs, 1);
% |rho|^2 at one wavelength: the coefficient multiplies every sample of a uniform field.
first = @(F) F(1, 1);
R_at = @(n, lambda) abs(first(RVReflectMultilayer(0, n0, ns, n, lambda0 ./ (4 * n), 0, ...
                                                  RVBegin(1e-3, lambda, 8))))^2;

% Peak reflectance of 8 pairs at the design wavelength.
p_short = 8;
R_peak = R_at(stack(p_short), lambda0);
Y = (nH / nL)^(2 * p_short) * ns;
R_peak_expected = ((n0 - Y) / (n0 + Y))^2;
peak_off = 100 * abs((1 - R_peak) - (1 - R_peak_expected)) / (1 - R_peak_expected);
fprintf(['Bragg mirror, %d pairs: peak reflectance %.6f, expected ((n0 - Y)/(n0 + Y))^2 ', ...
         '= %.6f (1 - R = %.4e against %.4e)\n'], ...
        p_short, R_peak, R_peak_expected, 1 - R_peak, 1 - R_peak_expected);

% Stop band of 60 pairs: where R falls below 0.999 on either side of the design wavenumber.
p_long = 60;
g = linspace(0.6, 1.4, 4001);
R_long = zeros(size(g));
R_short = zeros(size(g));
n_long = stack(p_long);
n_short = stack(p_short);
for t = 1:numel(g)
    R_long(t) = R_at(n_long, lambda0 / g(t));
    R_short(t) = R_at(n_short, lambda0 / g(t));
end
centre = find(g >= 1, 1);
lo = centre;
level = 0.999;
while R_long(lo - 1) >= level
    lo = lo - 1;
end
hi = centre;
while R_long(hi + 1) >= level
    hi = hi + 1;
end
% Linear interpolation of the crossings between samples.
g_lo = g(lo - 1) + (level - R_long(lo - 1)) * (g(lo) - g(lo - 1)) / (R_long(lo) - R_long(lo - 1));
g_hi = g(hi) + (level - R_long(hi)) * (g(hi + 1) - g(hi)) / (R_long(hi + 1) - R_long(hi));
dg = g_hi - g_lo;
dg_expected = 4 / pi * asin((nH - nL) / (nH + nL));
bw = lambda0 / g_lo - lambda0 / g_hi;
bw_expected = lambda0 / (1 - dg_expected / 2) - lambda0 / (1 + dg_expected / 2);
band_off = 100 * abs(dg - dg_expected) / dg_expected;
fprintf(['Stop band, %d pairs: %.1f nm wide (%.1f to %.1f nm), expected from ', ...
         '(4/pi) asin((nH-nL)/(nH+nL)): %.1f nm (%.2f %% off in wavenumber)\n'], ...
        p_long, 1e9 * bw, 1e9 * lambda0 / g_hi, 1e9 * lambda0 / g_lo, 1e9 * bw_expected, band_off);

% Picture: reflectance against wavelength, through gnuplot where Octave has it; otherwise
% (or if plotting fails) the two curves are drawn into a bitmap directly.
lam_nm = 1e9 * lambda0 ./ g;
png = fullfile(pngdir, 'bragg_mirror.png');
plotted = false;
try
    if exist('OCTAVE_VERSION', 'builtin') ...
            && any(strcmp(available_graphics_toolkits(), 'gnuplot')) ...
            && system('command -v gnuplot > /dev/null 2>&1') == 0
        warning('off', 'Octave:gnuplot-graphics');
        graphics_toolkit('gnuplot');
        h = figure('visible', 'off');
        edges = 1e9 * lambda0 ./ (1 + [-1, 1] * dg_expected / 2);
        plot(lam_nm, R_long, 'r-', lam_nm, R_short, 'b-', 'linewidth', 2, ...
             [edges; edges], [0, 0; 1.05, 1.05], 'k--');
        axis([450, 850, 0, 1.05]);
        set(gca, 'fontsize', 7);
        xlabel('wavelength [nm]', 'fontsize', 7);
        ylabel('reflectance', 'fontsize', 7);
        legend(sprintf('%d pairs', p_long), sprintf('%d pairs', p_short), 'location', 'south');
        print(h, png, '-dpng', '-S256,192');
        close(h);
        plotted = exist(png, 'file') == 2;
    end
catch
    plotted = false;
end
if ~plotted
    W = 256; Hh = 192;
    img = ones(Hh, W, 3);
    keep = lam_nm >= 450 & lam_nm <= 850;
    col = round(1 + (lam_nm(keep) - 450) / 400 * (W - 1));
    colours = {[1, 0, 0], [0, 0, 1]};
    curves = {R_long(keep), R_short(keep)};
    for q = 1:2
        row = round(Hh - curves{q} / 1.05 * (Hh - 1));
        for t = 1:numel(col)
            img(row(t), col(t), :) = reshape(colours{q}, 1, 1, 3);
        end
    end
    imwrite(img, png);
end
fprintf('Picture: %s\n', png);

% The peak follows from the formula to rounding (the wave number's 2 pi is cut to 6.2831852,
% which detunes the layers by 1e-8). Near an edge the decay per pair grows as the square root
% of the distance from it, so 60 pairs reach 99.9 % within O(1/p^2) of the edge: well inside
% 0.5 % of the width.
if peak_off > 0.1 || band_off > 0.5
    error('bragg_mirror: peak R %.6f (expected %.6f) or band %.1f nm (expected %.1f) off', ...
          R_peak, R_peak_expected, 1e9 * bw, 1e9 * bw_expected);
end
