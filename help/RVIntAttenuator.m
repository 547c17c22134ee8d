% RVIntAttenuator  Attenuate the intensity of a field uniformly.
%
%   Fout = RVIntAttenuator(R, Fin)
%
% Multiplies every sample by sqrt(R), so that the intensity everywhere is R times the
% input's: a neutral-density filter. Phases are unchanged.
%
% Arguments:
%   R    - intensity factor (0.5 halves the beam power; no unit)
%   Fin  - the input field (from RVBegin or any other command)
%
% Returns:
%   Fout - the attenuated field
%
% Example:
%   F = RVBegin(5e-3, 633e-9, 64);
%   F = RVIntAttenuator(0.25, F);
%   I = RVIntensity(0, F);
%
% See also: RVGaussAperture, RVGain, RVIntensity
%           docs/conventions.md: axes, rotations, units and the phase convention
