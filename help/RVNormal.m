% RVNormal  Normalise a field to unit beam power and return the power divided out.
%
%   [Fout, NC] = RVNormal(Fin)
%
% Computes the beam power P, the integral of |E|^2 over the grid (sum of |E|^2 times the cell
% area (size/N)^2), and returns the field divided by sqrt(P), whose power is then 1, together
% with P itself. The input is recovered as sqrt(NC) * Fout. Both outputs must be asked for.
%
% Arguments:
%   Fin   - the input field (from RVBegin or any other command)
%
% Returns:
%   Fout  - the field scaled to unit beam power
%   NC    - the beam power P of Fin (in intensity times area units). The usage text printed
%           by RVNormal calls it the "normalization coefficient": it is the power that was
%           divided out, not the factor 1/sqrt(P) applied to the samples
%
% A field that is zero everywhere has no power to normalise and is an error.
%
% Example:
%   F = RVBegin(5e-3, 633e-9, 128);
%   F = RVGaussHermite(0, 0, 1, 1e-3, F);
%   [F, NC] = RVNormal(F);
%   disp(NC)
%
% See also: RVStrehl, RVIntensity, RVGaussHermite
%           docs/conventions.md: axes, rotations, units and the phase convention
