% RVGaussHermite  Put a Gauss-Hermite laser mode (TEMnm) with a flat wave front on a field.
%
%   Fout = RVGaussHermite(n, m, A, w0, Fin)
%
% Replaces the samples of the field by the transverse mode
%   A * H_m(sqrt(2)*x/w0) * H_n(sqrt(2)*y/w0) * exp(-(x^2 + y^2)/w0^2),
% centred on the grid, with H_k the physicists' Hermite polynomials (H_0 = 1, H_1 = 2u,
% H_2 = 4u^2 - 2, ...). Only the grid of Fin is used; its samples are discarded. The mode is
% not normalised: its peak depends on n, m and w0 as well as on A. Use RVNormal for unit power.
%
% Arguments:
%   n     - vertical order (along y, the rows); truncated toward zero, below 0 acts as 0
%   m     - horizontal order (along x, the columns); truncated likewise
%   A     - amplitude (the value at the centre for n = m = 0)
%   w0    - beam waist: the amplitude radius where the TEM00 mode falls to 1/e (grid unit)
%   Fin   - the input field (from RVBegin or any other command); only its grid is used
%
% Returns:
%   Fout  - the field with the real mode profile and zero phase
%
% Example:
%   F = RVBegin(5e-3, 633e-9, 128);
%   F = RVGaussHermite(1, 2, 1, 1e-3, F);
%   I = RVIntensity(1, F);
%
% See also: RVBegin, RVNormal, RVGaussAperture, RVIntensity
%           docs/conventions.md: axes, rotations, units and the phase convention
