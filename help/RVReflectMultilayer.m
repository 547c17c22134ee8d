% RVReflectMultilayer  Multiply a field by the reflection coefficient of a thin-film stack.
%
%   Fout = RVReflectMultilayer(P, N0, Ns, N, d, Th, Fin)
%
% Computes, by the characteristic-matrix method of thin-film optics, the amplitude
% reflection coefficient rho = (eta0 B - C) / (eta0 B + C),
% where [B; C] is the stack's characteristic matrix applied to [1; etas] and eta0, etas
% are the tilted admittances of the incident medium and the substrate (n cos(theta) for
% s, n / cos(theta) for p). |rho|^2 is the reflected power fraction; beyond the critical
% angle of a lossless stack it is 1. Every sample is multiplied by that one complex number:
% the angle comes from Th, not from the field. An absorbing index is written n - i*kappa.
%
% Changed in 1.1: this coefficient is unchanged; RVTransmitMultilayer now gives the
% transmitted power fraction at every angle, so that |rho|^2 + |tau|^2 = 1 for lossless
% stacks also beyond the critical angle (earlier up to 2.99).
%
% Arguments:
%   P    - polarization: 0 for s, 1 for p (truncated to an integer)
%   N0   - refractive index of the incident medium (real)
%   Ns   - refractive index of the substrate (may be complex)
%   N    - column vector of the layers' (complex) indices, the layer facing N0 first
%   d    - column vector of the layers' thicknesses (same length unit as the wavelength)
%   Th   - angle of incidence at the first layer, in radians
%   Fin  - the input field (from RVBegin or any other command)
%
% Returns:
%   Fout - the input field times rho
%
% Example:
%   F = RVBegin(5e-3, 633e-9, 64);
%   nL = 1.38;
%   F = RVReflectMultilayer(0, 1, 1.52, nL, 633e-9 / (4 * nL), 0, F);
%   I = RVIntensity(0, F);
%
% See also: RVTransmitMultilayer, RVPolarizer
%           docs/conventions.md: axes, rotations, units and the phase convention
