% Fox-Li resonator: the lowest mode of two plane circular mirrors, found by iteration.
%
% Two plane mirrors of radius a face each other at a distance L; the Fresnel number
% N_F = a^2 / (lambda L) sets how much light a transit diffracts past their rims. Fox and
% Li's iteration starts with a uniform plane wave on one mirror and follows it from mirror to
% mirror: propagate L (RVForvard), cut it to the mirror (RVCircAperture), repeat. Whatever
% the start, the field settles into the mode with the least loss, which reproduces itself
% after every transit up to a complex factor gamma; the power lost per transit is 1 - |gamma|^2.
%
% The check comes from an independent method. A circularly symmetric field u(r) on a mirror
% of radius a goes over one transit, in the Fresnel approximation, into
%   u'(r) = -i 2 pi N_F exp(i pi N_F rho^2) int_0^1 exp(i pi N_F s^2) J0(2 pi N_F rho s) u(s) s ds
% with rho = r / a (the plane-wave factor exp(i k L) left out). The script discretises this
% kernel by Gauss-Legendre quadrature on the mirror radius, takes its eigenvalue of largest
% modulus with eig, and requires the Fox-Li loss to lie within 0.5 % of 1 - |gamma|^2, and the
% mode's intensity and phase profiles and the phase of gamma beyond the plane wave to follow
% the kernel's to 0.02 (peak intensity 1; radians). The quadrature converges fast: 60 nodes
% and 120 nodes give eigenvalues that agree to 1e-13 (the script prints the difference).
%
% Grid. RVForvard propagates a periodic field: light that leaves the grid on one side comes
% back on the other. On N samples of a grid of side G the steepest plane wave the grid holds
% walks lambda L N / (2 G) sideways over one transit; it cannot reach the mirror of the next
% period when that walk is at most G - 2 a. So each Fresnel number gets the smallest grid
% with lambda L N / (2 G) <= G - 2 a on N = 512 samples: G/a = 1 + sqrt(1 + N / (2 N_F)),
% 17.0, 12.4 and 8.2 mirror radii, 30, 41 and 62 samples per mirror radius. The staircase rim
% of the sampled disc moves the loss by a few tenths of a percent at most, depending on where
% the rim falls between samples (0.07, 0.02 and 0.12 % here, 0.3 % on a grid of 17.0 a); the
% 0.5 % tolerance leaves room for that and still fails a distance that is 1 % off, which
% moves the three losses by 0.7 to 1.1 %.
%
% Convergence. An iteration counts as converged once the loss per transit has changed by less
% than 1e-7 from transit to transit for 10 transits running. This takes 43, 86 and 259
% transits for N_F = 1, 2 and 5 (the next mode of the same symmetry loses less at higher
% N_F, so it dies out more slowly); the script stops with an error if 1000 transits do not
% converge. The losses: 0.1752, 0.0758 and 0.0218 per transit.
%
% Writes fox_li.png: the three modes on the mirror (x, y in mm), their intensity and phase
% profiles (Fox-Li samples against the kernel's eigenfunction) and the loss per transit during
% the iteration against the kernel's.

if exist('outdir', 'var') && ~isempty(outdir)
    pngdir = outdir;
else
    pngdir = fileparts(mfilename('fullpath'));
end

lambda = 633e-9;        % wavelength [m]
a = 1e-3;               % mirror radius [m]
NFs = [1 2 5];          % Fresnel numbers a^2 / (lambda L)
N = 512;                % samples per side
nodes = 60;             % Gauss-Legendre nodes on the mirror radius
loss_tolerance = 0.5;   % percent of the eigenvalue loss
profile_tolerance = 0.02;  % intensity, peak 1, and phase [rad] of the profiles
settle = 1e-7;          % change of the loss per transit that counts as converged ...
settle_runs = 10;       % ... for this many transits in a row
max_transits = 1000;

% Gauss-Legendre nodes and weights on [0, 1] (Golub-Welsch: eigenvalues of the Jacobi matrix).
function [x, w] = gauss_legendre01(n)
    k = 1:n - 1;
    b = k ./ sqrt(4 * k.^2 - 1);
    [V, D] = eig(diag(b, 1) + diag(b, -1));
    [x, order] = sort(diag(D));
    w = 2 * V(1, order)'.^2;
    x = (x + 1) / 2;
    w = w / 2;
end

% One transit of a circularly symmetric field: u'(rho) = sum_j kernel(rho, s_j) w_j s_j u(s_j).
function K = transit_kernel(NF, rho, s)
    rho = rho(:);
    s = s(:)';
    K = -1i * 2 * pi * NF * exp(1i * pi * NF * (rho.^2 + s.^2)) .* besselj(0, 2 * pi * NF * rho * s);
end

% The lowest mode of the discretised kernel: its eigenvalue and the eigenfunction on rho.
function [gam, u] = kernel_mode(NF, n, rho)
    [s, w] = gauss_legendre01(n);
    h = sqrt(w .* s);
    A = h .* transit_kernel(NF, s, s) .* h';    % symmetric form of the Nystrom matrix
    [V, D] = eig(A);
    [~, j] = max(abs(diag(D)));
    gam = D(j, j);
    us = V(:, j) ./ h;
    u = transit_kernel(NF, rho, s) * (w .* s .* us) / gam;   % Nystrom interpolation
end

results = struct('NF', {}, 'L', {}, 'G', {}, 'transits', {}, 'loss', {}, 'ref', {}, ...
                 'history', {}, 'r', {}, 'I', {}, 'phi', {}, 'rho', {}, 'Iref', {}, ...
                 'phiref', {}, 'u', {}, 'map', {});
failures = {};
c = N / 2 + 1;      % the grid centre (1-based)
% Light at the grid edge has passed the mirror's rim: the next mirror cuts it (the loss sought).
sampling_warning = warning('off', 'rayvault:sampling');
for NF = NFs
    L = a^2 / (lambda * NF);
    G = a * (1 + sqrt(1 + N / (2 * NF)));
    dx = G / N;

    F = RVBegin(G, lambda, N);
    F = RVCircAperture(a, 0, 0, F);
    [F, ~] = RVNormal(F);
    history = zeros(1, max_transits);
    calm = 0;
    t = 0;
    while calm < settle_runs
        t = t + 1;
        if t > max_transits
            error('fox_li: N_F = %g did not converge in %d transits', NF, max_transits);
        end
        Fprev = F;
        F = RVForvard(L, F);
        F = RVCircAperture(a, 0, 0, F);
        [F, P] = RVNormal(F);       % the power that came in was 1
        history(t) = 1 - P;
        if t > 1 && abs(history(t) - history(t - 1)) < settle
            calm = calm + 1;
        else
            calm = 0;
        end
    end
    history = history(1:t);
    loss = history(end);

    % The complex eigenvalue: overlap of the last two fields, the plane-wave phase of the
    % transit (with the constant RVForvard uses) taken out.
    E0 = Fprev(1:N * N);
    E1 = F(1:N * N) * sqrt(P);
    gam_fl = sum(conj(E0) .* E1) / sum(abs(E0).^2) * exp(-1i * 6.283185308 / lambda * L);

    % Profiles along +x from the centre to the rim; phase relative to the centre.
    i = c:c + floor(a / dx);
    r = (i - c) * dx;
    E = F(c + (i - 1) * N);         % sample (i, j = N/2) is element i*N + j + 1
    I = abs(E).^2 / max(abs(E).^2);
    phi = angle(E / E(1));
    % The mode on the mirror and a little beyond, for the picture (rows y, columns x).
    m = c - ceil(1.15 * a / dx):c + ceil(1.15 * a / dx);
    Em = reshape(F(1:N * N), N, N);
    Em = Em(m, m);

    [gam_ref, u_ref] = kernel_mode(NF, nodes, r / a);
    [gam_fine, ~] = kernel_mode(NF, 2 * nodes, 0);
    ref = 1 - abs(gam_ref)^2;
    rho = linspace(0, 1, 201);
    [~, u_line] = kernel_mode(NF, nodes, rho);
    off = 100 * abs(loss - ref) / ref;
    dphase = angle(gam_fl / gam_ref);
    dI = max(abs(abs(u_ref).^2 / max(abs(u_ref).^2) - I(:)));
    dphi = max(abs(angle(u_ref / u_ref(1)) - phi(:)));

    fprintf(['N_F = %g: L = %.4f m, grid %.2f mm = %.1f a on %d x %d, %d samples per mirror ' ...
             'radius; converged after %d transits\n'], NF, L, 1e3 * G, G / a, N, N, ...
            floor(a / dx), t);
    fprintf(['  loss per transit %.5f, eigenvalue of the kernel (%d nodes) %.5f (%.2f %% off; ' ...
             '%d nodes change it by %.1e)\n'], loss, nodes, ref, off, 2 * nodes, ...
            abs(abs(gam_fine)^2 - abs(gam_ref)^2));
    fprintf(['  phase of gamma beyond the plane wave %.4f rad, kernel %.4f rad; profiles: ' ...
             'intensity within %.4f, phase within %.4f rad\n'], angle(gam_fl), angle(gam_ref), ...
            dI, dphi);
    if off > loss_tolerance
        failures{end + 1} = sprintf('N_F = %g: loss %.5f is %.2f %% from %.5f (tolerance %.1f %%)', ...
                                    NF, loss, off, ref, loss_tolerance);
    end
    if abs(dphase) > profile_tolerance || dI > profile_tolerance || dphi > profile_tolerance
        failures{end + 1} = sprintf(['N_F = %g: mode off the kernel''s (phase of gamma %.4f, ' ...
                                     'intensity %.4f, phase %.4f; tolerance %.2f)'], NF, ...
                                    dphase, dI, dphi, profile_tolerance);
    end

    results(end + 1) = struct('NF', NF, 'L', L, 'G', G, 'transits', t, 'loss', loss, ...
                              'ref', ref, 'history', history, 'r', r, 'I', I, 'phi', phi, ...
                              'rho', rho, 'Iref', abs(u_line.').^2 / max(abs(u_line).^2), ...
                              'phiref', angle(u_line.' / u_line(1)), 'u', 1e3 * (m - c) * dx, ...
                              'map', abs(Em).^2 / max(abs(Em(:)).^2));
end
warning(sampling_warning);

% Picture: the three modes on the mirror (top), and their intensity and phase along the radius
% against the kernel's eigenfunction and the loss per transit during the iteration against
% 1 - |gamma|^2 (bottom).
colours = [0 0.447 0.741; 0.850 0.325 0.098; 0.466 0.674 0.188];
labels = arrayfun(@(s) sprintf('N_F = %g', s.NF), results, 'UniformOutput', false);
png = fullfile(pngdir, 'fox_li.png');
fig = gallery_figure(1500, 930);
if ~isempty(fig)
    circle = linspace(0, 2 * pi, 361);
    for k = 1:numel(results)
        s = results(k);
        ax = gallery_image(fig, [110 + (k - 1) * 490, 560, 370, 320], s.u, s.u, s.map, ...
                           hot(256), [0, 1], '|u|^2 / max |u|^2');
        hold(ax, 'on');
        plot(ax, 1e3 * a * cos(circle), 1e3 * a * sin(circle), 'c--', 'linewidth', 1);
        xlabel(ax, 'x [mm]');
        ylabel(ax, 'y [mm]');
        title(ax, sprintf('N_F = %g, L = %.3f m: loss %.4f', s.NF, s.L, s.loss));
    end

    ax = gallery_axes(fig, [110, 75, 340, 330]);
    for k = 1:numel(results)
        s = results(k);
        plot(ax, 1e3 * a * s.rho, s.Iref, '-', 'color', colours(k, :), 'linewidth', 2);
    end
    for k = 1:numel(results)
        s = results(k);
        plot(ax, 1e3 * s.r, s.I, 'o', 'color', colours(k, :), 'markersize', 4);
    end
    set(ax, 'xlim', [0, 1e3 * a], 'ylim', [0, 1.05]);
    legend(ax, labels, 'location', 'southwest');
    xlabel(ax, 'r [mm]');
    ylabel(ax, '|u|^2 / max |u|^2');
    title(ax, 'Intensity: kernel (lines), Fox-Li (o)');

    ax = gallery_axes(fig, [600, 75, 340, 330]);
    for k = 1:numel(results)
        s = results(k);
        plot(ax, 1e3 * a * s.rho, s.phiref, '-', 'color', colours(k, :), 'linewidth', 2);
    end
    for k = 1:numel(results)
        s = results(k);
        plot(ax, 1e3 * s.r, s.phi, 'o', 'color', colours(k, :), 'markersize', 4);
    end
    set(ax, 'xlim', [0, 1e3 * a]);
    legend(ax, labels, 'location', 'northwest');
    xlabel(ax, 'r [mm]');
    ylabel(ax, 'phase relative to the axis [rad]');
    title(ax, 'Phase: kernel (lines), Fox-Li (o)');

    ax = gallery_axes(fig, [1090, 75, 340, 330]);
    for k = 1:numel(results)
        s = results(k);
        semilogy(ax, 1:s.transits, s.history, '-', 'color', colours(k, :), 'linewidth', 2);
    end
    for k = 1:numel(results)
        s = results(k);
        semilogy(ax, [1, max([results.transits])], [s.ref, s.ref], '--', 'color', ...
                 colours(k, :), 'linewidth', 1.5);
    end
    set(ax, 'yscale', 'log', 'xlim', [1, max([results.transits])], 'ylim', [1e-3, 1]);
    legend(ax, labels, 'location', 'southeast');
    xlabel(ax, 'transit');
    ylabel(ax, 'loss per transit');
    title(ax, 'Loss per transit; kernel''s 1 - |\gamma|^2 dashed');
    gallery_print(fig, png);
    fprintf('Picture: %s\n', png);
end

if ~isempty(failures)
    error('fox_li: %s', strjoin(failures, '; '));
end
