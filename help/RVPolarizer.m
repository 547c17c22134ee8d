% RVPolarizer  Pass a polarised beam through a linear polarizer.
%
%   Fout = RVPolarizer(Phi, Fx, Fy)
%
% A polarised beam is carried by two fields: Fx for the horizontal and Fy for the vertical
% component of the electric field. A polarizer whose axis makes the angle Phi with the
% horizontal passes the projection Fx*cos(Phi) + Fy*sin(Phi), returned as one field (Malus's
% law: light polarised at alpha keeps cos(Phi - alpha)^2 of its intensity). Both fields must
% share grid dimension, grid size and wavelength, and be in normal coordinates.
%
% Arguments:
%   Phi   - angle of the polarizer axis from the horizontal, in radians
%   Fx    - field of the horizontal component
%   Fy    - field of the vertical component
%
% Returns:
%   Fout  - the transmitted field, with the parameters of Fx
%
% Example:
%   F = RVBegin(5e-3, 633e-9, 64);
%   Fx = RVGaussHermite(0, 0, cos(0.5), 1e-3, F);
%   Fy = RVGaussHermite(0, 0, sin(0.5), 1e-3, F);
%   F = RVPolarizer(pi/4, Fx, Fy);
%
% See also: RVBeamMix, RVIntensity
%           docs/conventions.md: axes, rotations, units and the phase convention
