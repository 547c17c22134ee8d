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
% Writes bragg_mirror.png: reflectance against wavelength for 8 and 60 pairs, linear and as
% 1 - R on a logarithmic scale, with the analytic edges of the stop band dashed and the
% analytic peak reflectance of 8 pairs dotted.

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

% Picture: reflectance against wavelength, and 1 - R on a logarithmic scale, with the analytic
% stop band of the 60-pair mirror, lambda0 / (1 -+ dg / 2), dashed, the 99.9 % level that
% delimits the measured band, and the analytic peak reflectance of the 8-pair mirror.
lam_nm = 1e9 * lambda0 ./ g;
png = fullfile(pngdir, 'bragg_mirror.png');
fig = gallery_figure(1300, 560);
if ~isempty(fig)
    edges = 1e9 * lambda0 ./ (1 + [1, -1] * dg_expected / 2);
    ex = [edges(1), edges(1), NaN, edges(2), edges(2)];     % the two edges as one line
    ax = gallery_axes(fig, [85, 75, 520, 410]);
    plot(ax, lam_nm, R_long, 'r-', lam_nm, R_short, 'b-');
    plot(ax, ex, [0, 1.05, NaN, 0, 1.05], 'k--');
    plot(ax, [450, 850], R_peak_expected * [1, 1], 'b:', 1e9 * lambda0, R_peak, 'bo', ...
         'markersize', 8);
    set(ax, 'xlim', [450, 850], 'ylim', [0, 1.7], 'ytick', 0:0.2:1);
    legend(ax, sprintf('%d pairs', p_long), sprintf('%d pairs', p_short), ...
           sprintf('stop band (4/\\pi) asin((n_H - n_L)/(n_H + n_L)): %.1f nm', ...
                   1e9 * bw_expected), ...
           sprintf('((n_0 - Y)/(n_0 + Y))^2 = %.6f', R_peak_expected), ...
           sprintf('%d pairs at %g nm: %.6f', p_short, 1e9 * lambda0, R_peak), ...
           'location', 'north');
    xlabel(ax, 'wavelength [nm]');
    ylabel(ax, 'reflectance R');
    title(ax, sprintf('(HL)^p on glass: n_H = %g, n_L = %g, n_s = %g, \\lambda_0 = %g nm', ...
                      nH, nL, ns, 1e9 * lambda0));
    % 1 - R of 60 pairs falls far below the rounding of R inside the band: it leaves the axis.
    ax = gallery_axes(fig, [770, 75, 490, 410]);
    floor_ = 1e-8;
    semilogy(ax, lam_nm, max(1 - R_long, floor_ / 10), 'r-', lam_nm, 1 - R_short, 'b-');
    semilogy(ax, ex, [floor_, 3, NaN, floor_, 3], 'k--');
    h = semilogy(ax, [450, 850], (1 - level) * [1, 1], 'r:', ...
                 1e9 * lambda0 ./ [g_hi, g_lo], (1 - level) * [1, 1], 'rs', ...
                 [450, 850], (1 - R_peak_expected) * [1, 1], 'b:', ...
                 1e9 * lambda0, 1 - R_peak, 'bo', 'markersize', 8);
    set(ax, 'yscale', 'log', 'xlim', [450, 850], 'ylim', [floor_, 3], 'ytick', 10.^(-8:0));
    legend(ax, h, 'R = 99.9 %', sprintf('band %.1f nm', 1e9 * bw), ...
           '1 - R_{peak}, analytic', sprintf('%d pairs, %g nm', p_short, 1e9 * lambda0), ...
           'location', 'south');
    xlabel(ax, 'wavelength [nm]');
    ylabel(ax, '1 - R');
    title(ax, sprintf('Band above 99.9 %%: %.1f to %.1f nm', 1e9 * lambda0 / g_hi, ...
                      1e9 * lambda0 / g_lo));
    gallery_print(fig, png);
    fprintf('Picture: %s\n', png);
end

% The peak follows from the formula to rounding (the wave number's 2 pi is cut to 6.2831852,
% which detunes the layers by 1e-8). Near an edge the decay per pair grows as the square root
% of the distance from it, so 60 pairs reach 99.9 % within O(1/p^2) of the edge: well inside
% 0.5 % of the width.
if peak_off > 0.1 || band_off > 0.5
    error('bragg_mirror: peak R %.6f (expected %.6f) or band %.1f nm (expected %.1f) off', ...
          R_peak, R_peak_expected, 1e9 * bw, 1e9 * bw_expected);
end
