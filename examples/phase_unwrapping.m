% Phase unwrapping of a strongly wrapped wave front.
%
% A wave front of some thirty waves peak to valley (defocus, astigmatism and coma, added
% with RVZernike) folds into (-pi, pi] when RVPhase reads it; RVPhaseUnwrap grows it back
% from the centre outwards. Where neighbouring samples differ by less than half a period
% the unwrapped phase equals the true wave front up to one constant multiple of 2 pi (the
% centre keeps its wrapped value). The true wave front is evaluated here from the analytic
% Zernike polynomials.
%
% Writes phase_unwrapping.png: the wrapped phase (left, cyclic colours) and the unwrapped
% wave front (middle), over the central half of the grid, and a profile through the centre
% against the analytic front (right).

if exist('outdir', 'var') && ~isempty(outdir)
    pngdir = outdir;
else
    pngdir = fileparts(mfilename('fullpath'));
end

lambda = 633e-9;
N = 512;                    % fine enough that neighbours differ by < pi/2
gridsize = 10e-3;
R = gridsize / 2;           % normalisation radius of the Zernike terms
A_defocus = 40;             % phase amplitudes at rho = 1 [rad]
A_astig = 25;
A_coma = 12;

F = RVBegin(gridsize, lambda, N);
F = RVZernike(2, 0, R, A_defocus, F);
F = RVZernike(2, 2, R, A_astig, F);
F = RVZernike(3, -1, R, A_coma, F);
wrapped = RVPhase(F);
unwrapped = RVPhaseUnwrap(1, wrapped);

% The analytic wave front on the grid: x along the outer index (host columns), y along the
% inner one; rho = r / R, theta = atan2(y, x).
offsets = ((0:N - 1) - N / 2) * gridsize / N;
[X, Y] = meshgrid(offsets, offsets);
rho = sqrt(X.^2 + Y.^2) / R;
theta = atan2(Y, X);
truth = A_defocus * (2 * rho.^2 - 1) + A_astig * rho.^2 .* sin(2 * theta) + ...
        A_coma * (3 * rho.^3 - 2 * rho) .* cos(theta);

steps = max([max(max(abs(diff(truth, 1, 1)))), max(max(abs(diff(truth, 1, 2))))]);
c = N / 2 + 1;
dev = unwrapped - truth;
periods = dev(c, c) / (2 * pi);
worst = max(abs(dev(:) - dev(c, c)));
pv = max(unwrapped(:)) - min(unwrapped(:));
pv_expected = max(truth(:)) - min(truth(:));
fprintf('Wave front: %.1f waves peak to valley, largest step between neighbours %.2f rad\n', ...
        pv_expected / (2 * pi), steps);
fprintf(['Unwrapped peak to valley: %.4f rad, expected %.4f rad; largest deviation %.1e rad, ', ...
         'offset %.6f periods\n'], ...
        pv, pv_expected, worst, periods);

% Picture: the central half of the grid, the wrapped phase in cyclic colours beside the
% unwrapped front, and the profile along x through the centre against the analytic front.
png = fullfile(pngdir, 'phase_unwrapping.png');
fig = gallery_figure(1640, 560);
if ~isempty(fig)
    part = N / 4 + 1:3 * N / 4 + 1;
    u = offsets(part) * 1e3;                            % [mm]
    gallery_image(fig, [75, 75, 470, 410], u, u, wrapped(part, part), hsv(256), [-pi, pi], ...
                  'wrapped phase [rad]');
    set(findobj(fig, 'tag', 'gallery_colourbar'), 'ytick', [-pi, 0, pi], ...
        'yticklabel', {'-\pi', '0', '\pi'});
    xlabel('x [mm]');
    ylabel('y [mm]');
    title('RVPhase');
    un = unwrapped(part, part);
    gallery_image(fig, [640, 75, 470, 410], u, u, un, jet(256), [min(un(:)), max(un(:))], ...
                  'unwrapped phase [rad]');
    xlabel('x [mm]');
    ylabel('y [mm]');
    title('RVPhaseUnwrap');
    ax = gallery_axes(fig, [1240, 75, 360, 410]);
    shift = 2 * pi * round(periods);
    plot(ax, u, wrapped(c, part), '-', 'color', [0.6, 0.6, 0.6], 'linewidth', 1);
    plot(ax, u, truth(c, part) + shift, 'b-', 'linewidth', 1.5);
    plot(ax, u(1:4:end), unwrapped(c, part(1:4:end)), 'ro', 'markersize', 4);
    set(ax, 'xlim', u([1, end]));
    legend(ax, 'RVPhase', sprintf('analytic front %+d \\cdot 2\\pi', round(periods)), ...
           'RVPhaseUnwrap', 'location', 'north');
    xlabel(ax, 'x [mm]');
    ylabel(ax, 'phase at y = 0 [rad]');
    title(ax, sprintf('Largest deviation %.1e rad', worst));
    gallery_print(fig, png);
    fprintf('Picture: %s\n', png);
end

% Each sample is referred to the mean of up to three unwrapped neighbours, one of them
% diagonal; with every step below pi/2 its distance to that mean stays below pi, so the
% unwrapping must be exact but for rounding and the period constant 6.283185308 (7e-10 rad
% per period removed).
if worst > 1e-6 || abs(periods - round(periods)) > 1e-6 || abs(pv - pv_expected) > 1e-6
    error('phase_unwrapping: unwrapped front deviates by %.2e rad (offset %.6f periods)', ...
          worst, periods);
end
