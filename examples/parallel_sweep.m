% Parameter sweep on all cores: a through-focus scan behind a lens, run serially and with
% parcellfun from Octave's parallel package (Debian: octave-parallel).
%
% A plane wave fills a circular pupil of radius a behind a thin lens of focal length f
% (RVCircAperture, RVLens); RVForvard propagates it to each of 241 planes between 0.6 f and
% 1.4 f, and the sweep records the intensity on the axis. Every plane is one independent run
% of the commands. The commands keep no state between calls that a result could depend on,
% so the runs can go to any process in any order: the script runs the sweep once in a plain
% loop and once with parcellfun, requires the two results to be bit-identical, and prints the
% speed-up.
%
% Physics check. On the axis, at a distance z behind the lens, the Fresnel integral over the
% pupil has a closed form: with e = 1/z - 1/f and x = pi a^2 e / (2 lambda),
%   I(z) = (pi a^2 / (lambda z))^2 (sin(x) / x)^2,
% for a plane wave of unit intensity. It has its zeros where the pupil holds a whole number
% of Fresnel-zone pairs as seen from the axis (x = n pi), and its peak lies slightly before
% the focus (the focal shift of a low Fresnel number). The swept intensities must follow it
% to within 1 % of the focal intensity (the pupil is 64 samples in radius; its staircase rim
% and the sampled propagation put the curve about 0.3 % off).
%
% Variables that may be set before running the script:
%   nworkers  number of processes for parcellfun (default: all cores, nproc)
%   outdir    folder of the picture (default: next to the script)
% Leaves I_serial, I_first and I_parallel (the loop, the first and a second parcellfun),
% t_serial, t_first, t_parallel and speedup (t_serial / t_parallel) in the workspace.
%
% Writes parallel_sweep.png: the on-axis intensity through the focus, swept and analytic.

if exist('outdir', 'var') && ~isempty(outdir)
    pngdir = outdir;
else
    pngdir = fileparts(mfilename('fullpath'));
end
if ~exist('nworkers', 'var') || isempty(nworkers)
    nworkers = nproc();
end
pkg load parallel

lambda = 633e-9;    % wavelength [m]
a = 2.5e-3;         % pupil radius [m]
f = 0.5;            % focal length [m]
% The grid holds the light that the pupil's rim diffracts: on N samples the steepest plane
% wave walks lambda z N / (2 gridsize) sideways, and it stays off the grid's outer sixteenth
% (where it would wrap around) up to the last plane for gridsize^2 >= (8/7) lambda z N,
% 16 mm here.
gridsize = 20e-3;   % grid side [m]
N = 512;            % samples per side: 64 per pupil radius
z = linspace(0.6 * f, 1.4 * f, 241);    % planes of the scan [m]
tolerance = 0.01;   % of the intensity at the focus

F0 = RVBegin(gridsize, lambda, N);
F0 = RVCircAperture(a, 0, 0, F0);
F0 = RVLens(f, 0, 0, F0);
% One run of the sweep: the on-axis intensity at distance zk behind the lens; the grid centre
% is sample (N/2, N/2), element N/2 * N + N/2 + 1. The workers of parcellfun are processes of
% their own that see the functions on the path and the values an anonymous function carries,
% but not functions defined inside a script, so the run is an anonymous function.
centre = N / 2 * N + N / 2 + 1;
run_one = @(zk) abs(RVForvard(zk, F0)(centre))^2;
args = num2cell(z);

tic;
I_serial = zeros(size(z));
for k = 1:numel(z)
    I_serial(k) = run_one(z(k));
end
t_serial = toc;

% The first parcellfun of a session starts the worker processes; a second one finds them
% running. Both are timed, both must match the loop.
tic;
I_first = parcellfun(nworkers, run_one, args, 'UniformOutput', true, 'VerboseLevel', 0);
t_first = toc;
tic;
I_parallel = parcellfun(nworkers, run_one, args, 'UniformOutput', true, 'VerboseLevel', 0);
t_parallel = toc;
speedup = t_serial / t_parallel;
workers = min([nworkers, nproc(), numel(z)]);   % parcellfun uses no more than these
fprintf(['Through-focus scan, %d planes on %d x %d samples: serial %.2f s; parcellfun with ' ...
         '%d workers %.2f s when it starts them (speed-up %.1f), %.2f s once they run ' ...
         '(speed-up %.1f)\n'], numel(z), N, N, t_serial, workers, t_first, t_serial / t_first, ...
        t_parallel, speedup);

identical = isequal(I_serial, I_first) && isequal(I_serial, I_parallel);
fprintf('Serial and parallel results bit-identical: %s\n', mat2str(identical));

e = 1 ./ z - 1 / f;
x = pi * a^2 * e / (2 * lambda);
I_ref = (pi * a^2 ./ (lambda * z)).^2 .* (sin(x) ./ x).^2;
I_ref(x == 0) = (pi * a^2 / (lambda * f))^2;
I_focus = (pi * a^2 / (lambda * f))^2;
off = max(abs(I_serial - I_ref)) / I_focus;
[~, kpeak] = max(I_serial);
fprintf(['On-axis intensity against the Fresnel integral: largest difference %.2f %% of the ' ...
         'focal intensity; peak at z = %.1f mm (f = %.0f mm, Fresnel number %.1f)\n'], ...
        100 * off, 1e3 * z(kpeak), 1e3 * f, a^2 / (lambda * f));

% Picture: the swept on-axis intensity against the Fresnel integral, and the difference
% between the two against the tolerance.
png = fullfile(pngdir, 'parallel_sweep.png');
fig = gallery_figure(1300, 540);
if ~isempty(fig)
    zz = linspace(z(1), z(end), 2001);
    xx = pi * a^2 * (1 ./ zz - 1 / f) / (2 * lambda);
    II = (pi * a^2 ./ (lambda * zz)).^2 .* (sin(xx) ./ xx).^2;
    II(xx == 0) = I_focus;
    ax = gallery_axes(fig, [85, 75, 640, 410]);
    plot(ax, 1e3 * zz, II / I_focus, 'b-');
    plot(ax, 1e3 * z, I_parallel / I_focus, 'ro', 'markersize', 4);
    plot(ax, 1e3 * f * [1, 1], [0, 1.05], 'k--');
    set(ax, 'xlim', 1e3 * z([1, end]), 'ylim', [0, 1.4], 'ytick', 0:0.2:1);
    legend(ax, '(\pi a^2 / \lambda z)^2 (sin x / x)^2, x = \pi a^2 (1/z - 1/f) / 2\lambda', ...
           sprintf('RVForvard, %d planes with parcellfun', numel(z)), ...
           sprintf('f = %g mm', 1e3 * f), 'location', 'northwest');
    xlabel(ax, 'distance behind the lens z [mm]');
    ylabel(ax, 'I(0, 0, z) / I at the focus');
    title(ax, sprintf('Pupil radius a = %g mm, f = %g mm, \\lambda = %g nm: peak at %.1f mm', ...
                      1e3 * a, 1e3 * f, 1e9 * lambda, 1e3 * z(kpeak)));
    ax = gallery_axes(fig, [850, 75, 410, 410]);
    plot(ax, 1e3 * z, 100 * (I_parallel - I_ref) / I_focus, 'r.-', 'markersize', 6);
    plot(ax, 1e3 * z([1, end]), 100 * tolerance * [1, 1], 'k--', ...
         1e3 * z([1, end]), -100 * tolerance * [1, 1], 'k--');
    set(ax, 'xlim', 1e3 * z([1, end]), 'ylim', 150 * tolerance * [-1, 1]);
    legend(ax, 'swept - Fresnel integral', 'tolerance', 'location', 'north');
    xlabel(ax, 'z [mm]');
    ylabel(ax, 'difference [% of the focal intensity]');
    title(ax, sprintf('Largest difference %.2f %%', 100 * off));
    gallery_print(fig, png);
    fprintf('Picture: %s\n', png);
end

if ~identical
    error('parallel_sweep: parcellfun gave results that differ from the serial loop (largest difference %g)', ...
          max(abs([I_serial - I_first, I_serial - I_parallel])));
end
if off > tolerance
    error('parallel_sweep: on-axis intensity %.2f %% of the focal intensity off the Fresnel integral (tolerance %.0f %%)', ...
          100 * off, 100 * tolerance);
end
