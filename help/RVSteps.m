% RVSteps  Propagate a field through an inhomogeneous medium by finite differences.
%
%   Fout = RVSteps(dz, Nsteps, n, Fin)
%
% Propagates the field over Nsteps steps of length dz (total distance Nsteps*dz) through
% a medium with the complex refractive index n, one value per sample. Each step is an
% alternating-direction implicit step of the paraxial wave equation (grid spacing
% size/(N-1)), so that where n = 1 a beam diffracts as in free space. The real
% part of n adds the phase (0.75*Nsteps + 0.25) * k * dz/2 * (real(n) - 1) over a run
% (k = 2 pi / lambda): about three eighths of k (n - 1) per unit length. The imaginary part
% changes the power as exp(imag(n) * z), z in the grid's length unit: a negative imaginary
% part absorbs, a positive one amplifies. Absorbing layers of about a tenth of the grid at
% every edge damp what reaches them; the outermost lines of the grid come back zero. The
% field must be in normal coordinates (use RVConvert first otherwise).
%
% Arguments:
%   dz      - length of one step (same length unit as the grid size)
%   Nsteps  - number of steps, truncated to an integer; 0 applies only the closing phase
%   n       - N x N array of the (complex) refractive index of the medium
%   Fin     - the input field (from RVBegin or any other command)
%
% Returns:
%   Fout    - the field after Nsteps*dz
%
% Example:
%   F = RVBegin(5e-3, 633e-9, 64);
%   F = RVGaussAperture(1e-3, 0, 0, 1, F);
%   [x, y] = meshgrid(((0:63) - 32) * 5e-3 / 63);
%   n = 1.5 - 2e3 * (x.^2 + y.^2);
%   F = RVSteps(1e-3, 10, n, F);
%   I = RVIntensity(1, F);
%
% See also: RVForvard, RVFresnel, RVForward, RVConvert
