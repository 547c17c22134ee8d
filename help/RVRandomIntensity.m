% RVRandomIntensity  Multiply every sample of a field by a seeded random factor in [0, 1].
%
%   Fout = RVRandomIntensity(seed, Fin)
%
% Multiplies the amplitude of every sample by a value u drawn uniformly from [0, 1] (so the
% intensity by u^2), one draw per sample in storage order; the phase is unchanged. The
% generator is reseeded at every call, so equal seeds give equal patterns.
%
% Arguments:
%   seed  - any number; truncated toward zero, it seeds the random generator
%   Fin   - the input field (from RVBegin or any other command)
%
% Returns:
%   Fout  - the field with the random amplitude factors applied
%
% Example:
%   F = RVBegin(5e-3, 633e-9, 128);
%   F = RVRandomIntensity(3, F);
%   I = RVIntensity(0, F);
%
% See also: RVRandomPhase, RVMultIntensity, RVIntensity
%           docs/conventions.md: axes, rotations, units and the phase convention
