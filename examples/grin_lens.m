% A graded-index (GRIN) lens: a beam in a parabolic index profile refocuses periodically.
%
% In a medium n(r) = n0 (1 - g^2 r^2 / 2) paraxial rays follow x(z) = x0 cos(g z): every
% beam returns to its starting point and shape after the pitch P = 2 pi / g, and a beam
% that enters wider than the medium's own mode is focused every half pitch. (For a
% parabolic profile these hold for the centroid and the width of any beam, exactly.)
% RVSteps carries the beam through the medium by finite differences. It diffracts with
% k = 2 pi / lambda, so the medium is written in its own wavelength lambda0 / n0 and its
% index relative to n0. Before the run the script measures the phase RVSteps adds in a
% uniform medium, against k (n - 1) per unit length, and scales the index contrast by that
% rate, so that the medium modelled is the one described above.
%
% Writes grin_lens.png: the intensity in the plane y = 0 over one pitch, distance along the
% horizontal, x vertical (0.2 mm across).

if exist('outdir', 'var') && ~isempty(outdir)
    pngdir = outdir;
else
    pngdir = fileparts(mfilename('fullpath'));
end

lambda0 = 633e-9;   % vacuum wavelength [m]
n0 = 1.6;           % index on the axis
g = 200;            % gradient constant [1/m]: pitch 2 pi / g = 31.4 mm
N = 256;
gridsize = 0.4e-3;
x0 = 30e-6;         % launch offset [m]

lambda = lambda0 / n0;
k = 2 * pi / lambda;
pitch = 2 * pi / g;
w_mode = sqrt(2 / (k * g));     % radius of the medium's fundamental mode
w_in = 1.5 * w_mode;            % the beam enters wider and is focused every half pitch

ns = 2;                         % steps per call; the beam is recorded after each call
nc = 128;                       % calls over one pitch
dz = pitch / (ns * nc);

% RVSteps works on the spacing size/(N-1); the index is laid out on the same grid.
d = gridsize / (N - 1);
offsets = ((0:N - 1) - N / 2) * d;
[X, Y] = meshgrid(offsets, offsets);    % columns are x (outer index), rows y
c = N / 2 + 1;

% Phase rate of RVSteps in a uniform medium: index 1 + delta against 1, same calls.
delta = 5e-6;
A = RVGaussAperture(gridsize / 6, 0, 0, 1, RVBegin(gridsize, lambda, N));
B = A;
for t = 1:4
    A = RVSteps(dz, ns, ones(N), A);
    B = RVSteps(dz, ns, ones(N) * (1 + delta), B);
end
rate = angle(B(c, c) / A(c, c)) / (k * delta * 4 * ns * dz);
fprintf(['RVSteps adds %.4f of the phase k (n - 1) dz of a uniform medium (1 expected); ', ...
         'the index contrast is scaled by 1/%.4f\n'], ...
        rate, rate);

n_rel = 1 - 0.5 * g^2 * (X.^2 + Y.^2);       % n / n0
n_run = 1 + (n_rel - 1) / rate;

% A Gaussian of radius w_in (RVGaussAperture's width is the 1/e intensity radius).
F = RVGaussAperture(w_in / sqrt(2), x0, 0, 1, RVBegin(gridsize, lambda, N));
z = (0:nc) * ns * dz;
xc = zeros(1, nc + 1);
s2 = zeros(1, nc + 1);
picture = zeros(N, nc + 1);
for t = 0:nc
    if t > 0
        F = RVSteps(dz, ns, n_run, F);
    end
    I = RVIntensity(0, F);
    P = sum(I(:));
    xc(t + 1) = sum(I(:) .* X(:)) / P;
    s2(t + 1) = sum(I(:) .* Y(:).^2) / P;      % width across the plane of the oscillation
    picture(:, t + 1) = I(c, :)';
end

% Pitch from the two axis crossings of the centroid (at P/4 and 3P/4), interpolated.
cross = [];
for t = 1:nc
    if sign(xc(t)) ~= sign(xc(t + 1))
        cross(end + 1) = z(t) - xc(t) * (z(t + 1) - z(t)) / (xc(t + 1) - xc(t));
    end
end
% Foci: the two minima of the width, each refined by a parabola through three planes.
foci = [];
for t = 2:nc
    if s2(t) < s2(t - 1) && s2(t) <= s2(t + 1)
        a = s2(t - 1); b = s2(t); cc = s2(t + 1);
        foci(end + 1) = z(t) + 0.5 * (a - cc) / (a - 2 * b + cc) * (z(2) - z(1));
    end
end
if numel(cross) ~= 2 || numel(foci) ~= 2
    error('grin_lens: expected two axis crossings and two foci over one pitch, found %d and %d', ...
          numel(cross), numel(foci));
end
pitch_meas = 2 * (cross(2) - cross(1));
refocus = foci(2) - foci(1);
p_off = 100 * abs(pitch_meas - pitch) / pitch;
r_off = 100 * abs(refocus - pitch / 2) / (pitch / 2);
fprintf('GRIN pitch (centroid period): %.3f mm, expected 2 pi / g = %.3f mm (%.2f %% off)\n', ...
        1e3 * pitch_meas, 1e3 * pitch, p_off);
fprintf('Refocusing period (between foci): %.3f mm, expected pi / g = %.3f mm (%.2f %% off)\n', ...
        1e3 * refocus, 1e3 * pitch / 2, r_off);

% Picture: the central 128 rows (0.2 mm) doubled, 129 planes widened 2x (cut to 256), +x up.
img = kron(picture(c - 64:c + 63, :), ones(2, 2));
img = img(:, 1:256);
idx = uint8(round(255 * sqrt(img / max(img(:)))));
png = fullfile(pngdir, 'grin_lens.png');
imwrite(flipud(idx), hot(256), png);
fprintf('Picture: %s\n', png);

% The three-point Laplacian slows a beam that is tilted by g x0 (0.4 rad per sample at the
% axis) and focused to 4 samples; with the step length that lengthens the period by about
% 0.5 %.
if p_off > 1.5 || r_off > 1.5
    error('grin_lens: pitch %.3f mm / refocusing %.3f mm off 2 pi / g = %.3f mm', ...
          1e3 * pitch_meas, 1e3 * refocus, 1e3 * pitch);
end
