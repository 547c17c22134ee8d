% RVPhase  Phase of every sample of a field, in radians.
%
%   P = RVPhase(Fin)
%
% Returns atan2(imag, real) of every sample as a real N x N matrix with the layout of the
% field's samples. Samples with a non-zero real part get a value in (-pi, pi]. A sample with
% a real part of exactly zero gets 1.570796327 (imaginary part >= 0, zero amplitude included)
% or 4.712388981 (imaginary part < 0): that is 3*pi/2, outside (-pi, pi], where atan2 would
% give -pi/2. Subtract 2*pi from values above pi (P(P > pi) -= 2*pi) for a result wholly in
% (-pi, pi].
% Use RVPhaseUnwrap to remove the 2*pi jumps.
%
% Arguments:
%   Fin     - the input field
%
% Returns:
%   P       - real N x N matrix of phases [rad] (no parameter block)
%
% Example:
%   F = RVBegin(5e-3, 633e-9, 64);
%   F = RVLens(1.0, 0, 0, F);
%   P = RVPhase(F);
%
% See also: RVPhaseUnwrap, RVIntensity, RVSubPhase
%           docs/conventions.md: axes, rotations, units and the phase convention
