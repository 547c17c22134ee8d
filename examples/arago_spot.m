% Arago (Poisson) spot: the bright point in the middle of the shadow of an opaque disc.
%
% Behind a disc of radius a lit by a plane wave, the waves diffracted at the rim all reach
% the axis in phase: in Fresnel's theory the intensity on the axis equals the unobstructed
% intensity, at every distance, and near the axis the spot is J0^2(k a r / z), whose first
% zero lies at r = 2.4048 z / (k a). The disc is RVCircScreen; RVForvard propagates the
% plane wave (periodic on its grid, so the illumination has no edges of its own).
%
% Writes arago_spot.png: the intensity 1 m behind the disc, 6 mm across (square-root scale).

if exist('outdir', 'var') && ~isempty(outdir)
    pngdir = outdir;
else
    pngdir = fileparts(mfilename('fullpath'));
end

lambda = 500e-9;    % wavelength [m]
a = 1.5e-3;         % disc radius [m]
z = 1.0;            % distance behind the disc [m]
gridsize = 12e-3;   % grid side [m]: the neighbouring images of the disc are 8 radii away
N = 1024;

F = RVBegin(gridsize, lambda, N);
F = RVCircScreen(a, 0, 0, F);
F = RVForvard(z, F);
I = RVIntensity(0, F);              % the incident intensity is 1

c = N / 2 + 1;
dx = gridsize / N;
I_axis = I(c, c);
% First zero of the spot on the four half-axes, refined by a parabola through three samples.
profiles = {I(c, c:end), fliplr(I(c, 1:c)), I(c:end, c)', fliplr(I(1:c, c)')};
zero_r = zeros(1, numel(profiles));
for p = 1:numel(profiles)
    q = profiles{p};
    m = 2;
    while m < numel(q) && ~(q(m) < q(m - 1) && q(m) <= q(m + 1))
        m = m + 1;
    end
    A = q(m - 1); B = q(m); C = q(m + 1);
    zero_r(p) = (m - 1 + 0.5 * (A - C) / (A - 2 * B + C)) * dx;
end
r_meas = mean(zero_r);
r_expected = 2.4048 * z / ((2 * pi / lambda) * a);

I_off = 100 * abs(I_axis - 1);
r_off = 100 * abs(r_meas - r_expected) / r_expected;
fprintf('Arago spot: on-axis intensity %.4f of the incident, expected 1 (%.2f %% off)\n', ...
        I_axis, I_off);
fprintf(['Spot radius to its first dark ring: %.4f mm, expected 2.405 z / (k a) = %.4f mm ', ...
         '(%.2f %% off)\n'], ...
        1e3 * r_meas, 1e3 * r_expected, r_off);

% Picture: the central 512 x 512 samples (6 mm), averaged 2 x 2, y upwards.
crop = I(c - 256:c + 255, c - 256:c + 255);
small = (crop(1:2:end, 1:2:end) + crop(2:2:end, 1:2:end) + crop(1:2:end, 2:2:end) + ...
         crop(2:2:end, 2:2:end)) / 4;
idx = uint8(round(255 * sqrt(small / max(small(:)))));
png = fullfile(pngdir, 'arago_spot.png');
imwrite(flipud(idx), hot(256), png);
fprintf('Picture: %s\n', png);

% The rim is a staircase of 11.7 um steps and the periodic grid repeats the disc 12 mm away;
% each moves the spot intensity by a few tenths of a percent. J0^2 is the near-axis form of
% the exact Lommel-function pattern, good to (v/u)^2 < 1 % at the first zero for this
% Fresnel number (a^2 / (lambda z) = 4.5).
if I_off > 2.0 || r_off > 2.0
    error('arago_spot: spot intensity %.4f (expected 1) or radius %.4f mm (expected %.4f) off', ...
          I_axis, 1e3 * r_meas, 1e3 * r_expected);
end
