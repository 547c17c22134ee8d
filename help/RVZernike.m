% RVZernike  Add one Zernike aberration term to the phase of a field.
%
%   Fout = RVZernike(n, m, R, A, Fin)
%
% Multiplies every sample by exp(i A Z), Z the Zernike polynomial of radial order n and
% azimuthal order m at the sample's polar position (rho, theta) about the grid centre, with
% rho = r / R. Z is the radial polynomial R_n^|m|(rho) (1 at rho = 1, no normalisation) times
% sin(m theta) for m > 0 and cos(m theta) for m <= 0: (1, 1) tilts vertically, (1, -1)
% horizontally, (2, 0) is defocus, (4, 0) spherical aberration. m must be one of n, n-2, ...,
% -n. The polynomial is evaluated everywhere, also outside R. Chain calls to build up a
% wavefront error.
%
% Arguments:
%   n    - radial order, an integer >= 0 (truncated toward zero)
%   m    - azimuthal order, an integer with |m| <= n and n - m even (truncated)
%   R    - radius at which rho = 1 (same length unit as the grid size)
%   A    - phase amplitude at rho = 1, in radians
%   Fin  - the input field (from RVBegin or any other command)
%
% Returns:
%   Fout - the aberrated field
%
% Example:
%   F = RVBegin(5e-3, 633e-9, 64);
%   F = RVCircAperture(2e-3, 0, 0, F);
%   F = RVZernike(4, 0, 2e-3, 0.5, F);
%   S = RVStrehl(F);
%
% See also: RVStrehl, RVPhase, RVLens, RVTilt
%           docs/conventions.md: axes, rotations, units and the phase convention
