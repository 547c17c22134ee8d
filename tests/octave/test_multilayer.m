## What a user sees of the thin-film commands in Octave.

%!shared bt, br
%! bt = golden_banner ("RVTransmitMultilayer");
%! br = golden_banner ("RVReflectMultilayer");

%!test
%! assert (evalc ("RVTransmitMultilayer ()"), bt);
%! assert (evalc ("RVReflectMultilayer ()"), br);

%!test
%! ## bare interface from air onto glass at normal incidence
%! F = RVBegin (1e-3, 633e-9, 8);
%! R = RVReflectMultilayer (0, 1, 1.5, zeros (0, 1), zeros (0, 1), 0, F);
%! T = RVTransmitMultilayer (1, 1, 1.5, zeros (0, 1), zeros (0, 1), 0, F);
%! assert (R(:, 1:8), -0.2 * ones (8), 1e-15);
%! assert (T(:, 1:8), sqrt (1.5) * 0.8 * ones (8), 1e-15);
%! assert (real (R(65:69)), [1e-3, 633e-9, 8, 0, 0]);

%!test
%! ## a quarter-wave layer: R = ((n0 ns - n1^2)/(n0 ns + n1^2))^2; R + T = 1 at any angle
%! F = RVBegin (1e-3, 550e-9, 8);
%! n1 = 1.38; ns = 1.52;
%! R = RVReflectMultilayer (0, 1, ns, n1, 550e-9 / (4 * n1), 0, F);
%! assert (abs (R(1, 1))^2, ((ns - n1^2) / (ns + n1^2))^2, 1e-12);
%! N = [2.35; 1.38; 2.35]; d = [60e-9; 100e-9; 60e-9];
%! for P = [0 1]
%!   r = RVReflectMultilayer (P, 1, ns, N, d, 0.6, F);
%!   t = RVTransmitMultilayer (P, 1, ns, N, d, 0.6, F);
%!   assert (abs (r(1, 1))^2 + abs (t(1, 1))^2, 1, 1e-12);
%! end

%!test
%! ## p-polarised light at Brewster's angle is not reflected; beyond the critical angle all is
%! ## and nothing is transmitted (earlier versions gave |tau|^2 = 1.99 for s and 1.38 for p
%! ## from glass into air at 60 deg)
%! F = RVBegin (1e-3, 633e-9, 8);
%! e = zeros (0, 1);
%! R = RVReflectMultilayer (1, 1, 1.5, e, e, atan (1.5), F);
%! assert (abs (R(1, 1)) < 1e-12);
%! for P = [0 1]
%!   R = RVReflectMultilayer (P, 1.5, 1, e, e, pi / 3, F);
%!   T = RVTransmitMultilayer (P, 1.5, 1, e, e, pi / 3, F);
%!   assert (abs (R(:, 1:8)), ones (8), 1e-12);
%!   assert (T(:, 1:8), zeros (8));
%!   assert (real (T(65:69)), [1e-3, 633e-9, 8, 0, 0]);
%! end

%!test
%! ## reflected, transmitted and absorbed power from the boundary-value solution of
%! ## tests/unit/multilayer/film_reference.py: frustrated total reflection through a 100 nm air
%! ## gap between glass prisms at 60 deg, 40 nm of silver on glass, bare silver and silicon
%! F = RVBegin (1e-3, 633e-9, 8);
%! e = zeros (0, 1); ag = 0.056 - 4.28i;
%! cases = {
%!   0, 1.5, 1.5, 1, 100e-9, pi / 3, 4.6043554298601387719e-1, 5.3956445701398612281e-1, 0
%!   1, 1.5, 1.5, 1, 100e-9, pi / 3, 6.3812182894727016913e-1, 3.6187817105272983087e-1, 0
%!   0, 1, 1.52, ag, 40e-9, 0, 9.4846179811259378407e-1, 3.7725728651337309497e-2, 1.3812473236068906438e-2
%!   0, 1, ag, e, e, pi / 3, 9.9433450354407568341e-1, 5.6654964559243165861e-3, 0
%!   1, 1, ag, e, e, pi / 3, 9.7909379297719398433e-1, 2.090620702280601567e-2, 0
%!   0, 1, 3.88 - 0.02i, e, e, pi / 4, 4.7234848740898080303e-1, 5.2765151259101919697e-1, 0
%!   1, 1, 3.88 - 0.02i, e, e, pi / 4, 2.2311309355755211719e-1, 7.7688690644244788281e-1, 0};
%! for k = 1:rows (cases)
%!   [P, n0, ns, N, d, th, Rw, Tw, Aw] = cases{k, :};
%!   R = abs (RVReflectMultilayer (P, n0, ns, N, d, th, F)(1, 1))^2;
%!   T = abs (RVTransmitMultilayer (P, n0, ns, N, d, th, F)(1, 1))^2;
%!   assert ([R, T, R + T + Aw], [Rw, Tw, 1], 1e-12);
%! end

%!error <Polarisation state must be a real scalar.> G = RVReflectMultilayer (1i, 1, 1.5, 1.38, 1e-7, 0, RVBegin (1, 1, 8))
%!error <Substrate refractive index must be a \(complex\) scalar.> G = RVReflectMultilayer (0, 1, [1.5 1], 1.38, 1e-7, 0, RVBegin (1, 1, 8))
%!error <Expects one column in refractive index vector.> G = RVTransmitMultilayer (0, 1, 1.5, [], [], 0, RVBegin (1, 1, 8))
%!error <layer thickness must be a real vector> G = RVTransmitMultilayer (0, 1, 1.5, 1.38, 1e-7i, 0, RVBegin (1, 1, 8))
%!error <nust have equal lengths.> G = RVTransmitMultilayer (0, 1, 1.5, [1.38; 2], 1e-7, 0, RVBegin (1, 1, 8))
%!error <Polarization state must be 0 or 1.> G = RVTransmitMultilayer (2, 1, 1.5, 1.38, 1e-7, 0, RVBegin (1, 1, 8))
%!error <angle of incidence must be a real scalar.> G = RVTransmitMultilayer (0, 1, 1.5, 1.38, 1e-7, [0 1], RVBegin (1, 1, 8))
