% RVSteps  Propagate a field through an inhomogeneous medium by finite differences.
%
%   Fout = RVSteps(dz, Nsteps, n, Fin)
%
% Propagates the field over Nsteps steps of length dz (total distance Nsteps*dz) through
% a medium with the complex refractive index n, one value per sample. Each step is an
% alternating-direction implicit step of the paraxial wave equation with reference index 1,
% on the field's own grid (spacing size/N): where n = 1 a beam diffracts as in free space.
% The real part of n adds the phase k * (real(n) - 1) per unit length (k = 2 pi / lambda),
% split evenly around every half step, so a run adds k * (real(n) - 1) * Nsteps * dz.
% Diffraction uses the vacuum k; for a medium of high mean index n0 pass the wavelength in
% the medium, lambda / n0, and the index relative to it, n / n0 (examples/grin_lens.m).
%
% The imaginary part of n changes the intensity by exp(imag(n) * z) over the distance z, z in
% the grid's length unit, at every wavelength alike: a negative imaginary part absorbs, a
% positive one amplifies. For an intensity absorption coefficient alpha (per unit length)
% write n = n_re - 1i * alpha; for an extinction coefficient kappa (intensity damped as
% exp(-4 pi kappa z / lambda)) write n = n_re - 1i * 4 * pi * kappa / lambda.
%
% Absorbing layers of about a tenth of the grid at every edge damp what reaches them; the
% outermost lines of the grid come back zero. The field must be in normal coordinates (use
% RVConvert first otherwise).
%
% The lines of each sweep are solved on several threads (the environment variable
% RAYVAULT_THREADS sets how many); the result is the same to the last bit for any number of
% them. Ctrl-C stops a long run within a fraction of a sweep, with no result.
%
% Changed in 1.1: earlier versions added (0.75*Nsteps + 0.25) * k * dz/2 * (real(n) - 1),
% about three eighths of the phase of the medium: n = 1.5 over 0.1 mm at 633 nm gave
% 186.7 rad instead of k (n - 1) z = 496.3 rad, which it gives now, and the pitch of a
% parabolic index profile came out 43 % (one step per call) to 64 % (many) long: 51 % in
% examples/grin_lens.m, now 0.4 %. They also diffracted on the spacing size/(N-1), at
% ((N-1)/N)^2 of the true rate: a Gaussian of waist 8 samples on a 64-sample grid was 1.9 %
% too narrow after one Rayleigh range, now 0.4 %. Nsteps = 0 turned the phase by
% k * dz/8 * (real(n) - 1); it now returns the field unchanged.
%
% Arguments:
%   dz      - length of one step (same length unit as the grid size)
%   Nsteps  - number of steps, truncated to an integer; 0 returns the field unchanged, and NaN
%             is refused like a negative count
%   n       - N x N array of the (complex) refractive index of the medium
%   Fin     - the input field (from RVBegin or any other command)
%
% Returns:
%   Fout    - the field after Nsteps*dz
%
% Example:
%   F = RVBegin(5e-3, 633e-9, 64);
%   F = RVGaussAperture(1e-3, 0, 0, 1, F);
%   [x, y] = meshgrid(((0:63) - 32) * 5e-3 / 64);
%   alpha = 20;                              % intensity absorption per unit length
%   n = 1.5 - 2e3 * (x.^2 + y.^2) - 1i * alpha;
%   F = RVSteps(1e-3, 10, n, F);
%   I = RVIntensity(1, F);
%
% See also: RVForvard, RVFresnel, RVForward, RVConvert
%           docs/conventions.md: axes, rotations, units and the phase convention
