% RVRandomPhase  Add a seeded random phase to every sample of a field.
%
%   Fout = RVRandomPhase(seed, max, Fin)
%
% Multiplies every sample by exp(i*phi) with phi drawn uniformly from [-max/2, max/2], one draw
% per sample in storage order. The amplitude is unchanged: a rough diffuser or phase screen.
% The generator is reseeded at every call, so equal seeds give equal screens.
%
% Arguments:
%   seed  - any number; truncated toward zero, it seeds the random generator
%   max   - width of the phase range in radians; truncated toward zero (6.28 acts as 6, and
%           anything between -1 and 1 leaves the field unchanged)
%   Fin   - the input field (from RVBegin or any other command)
%
% Returns:
%   Fout  - the field with the random phase added
%
% Example:
%   F = RVBegin(5e-3, 633e-9, 128);
%   F = RVRandomPhase(7, 6, F);
%   P = RVPhase(F);
%
% See also: RVRandomIntensity, RVMultPhase, RVPhase
%           docs/conventions.md: axes, rotations, units and the phase convention
