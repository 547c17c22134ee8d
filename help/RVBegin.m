% RVBegin  Create a new uniform field (a plane wave at normal incidence).
%
%   F = RVBegin(size, lambda, N)
%
% Creates a field of N x N samples on a square grid of side length size, with every sample
% 1 + 0i: a plane wave of unit amplitude travelling along the optical axis. Every other command
% takes such a field and returns a new one.
%
% Arguments:
%   size    - side length of the square grid (any length unit; use the same unit everywhere)
%   lambda  - wavelength, in the same unit
%   N       - samples per side; an even integer of at least 8 (truncated toward zero)
%
% Returns:
%   F       - the field: a complex N x (N+1) matrix; F(1:N*N) are the samples, the real parts
%             of F(N*N+1:N*N+5) hold size, lambda, N, curvature (0) and the FFT state (0)
%
% Example:
%   F = RVBegin(5e-3, 633e-9, 64);
%   I = RVIntensity(0, F);
%   disp(I(1, 1))
%
% See also: RVIntensity, RVPhase, RVCircAperture, RVForvard
%           docs/conventions.md: axes, rotations, units and the phase convention

%!error <Grid dimension must be larger than 8x8 points.> F = RVBegin (1e-3, 1e-6, 7)
%!error <Grid dimension must be an even number.> F = RVBegin (1e-3, 1e-6, 9)
%!error <Input must be real scalar.> F = RVBegin (1e-3, 1e-6, [8 8])
