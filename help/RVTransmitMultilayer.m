% RVTransmitMultilayer  Multiply a field by the transmission coefficient of a thin-film stack.
%
%   Fout = RVTransmitMultilayer(P, N0, Ns, N, d, Th, Fin)
%
% Computes, by the characteristic-matrix method of thin-film optics, the amplitude
% transmission coefficient
%   tau = sqrt(max(Re(etas) / Re(eta0), 0)) * 2 eta0 / (eta0 B + C),
% where [B; C] is the stack's characteristic matrix applied to [1; etas] and eta0, etas
% are the tilted admittances of the incident medium and the substrate (n cos(theta) for
% s, n / cos(theta) for p). |tau|^2 is the fraction of the incident power that enters the
% substrate: 0 beyond the critical angle (total internal reflection), and with
% RVReflectMultilayer R + T = 1 for lossless stacks at every angle and polarization, and
% R + T + A = 1 with A the power absorbed in the layers. The phase of tau is that of the
% tangential electric field. Every sample is multiplied by that one complex number: the
% angle comes from Th, not from the field. An absorbing index is written n - i*kappa.
%
% Changed in 1.1: earlier versions scaled by sqrt(|etas / eta0|), which is right only for a
% real substrate below the critical angle. From glass (1.5) into air at 60 degrees they
% gave |tau|^2 = 1.99 (s) and 1.38 (p) instead of 0, so that R + T was 2.99 and 2.38; onto
% bare silver (0.056 - 4.28i) at 60 degrees 0.451 (s) and 1.538 (p) instead of 0.0057 and
% 0.0209. Below the critical angle with real indices nothing changes.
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
%   Fout - the input field times tau
%
% Example:
%   F = RVBegin(5e-3, 633e-9, 64);
%   nL = 1.38;
%   F = RVTransmitMultilayer(0, 1, 1.52, nL, 633e-9 / (4 * nL), 0, F);
%   I = RVIntensity(0, F);
%
% See also: RVReflectMultilayer, RVPolarizer
%           docs/conventions.md: axes, rotations, units and the phase convention
