## What a user sees of RVGain in Octave.

%!test
%! ## I = Isat = 1 and gL = 2: every amplitude grows by exp(2 / 2 / 2) = e^0.5
%! F = RVBegin (1e-3, 1e-6, 8);
%! G = RVGain (1, 2, 1, F);
%! assert (G(1:64), exp (0.5) * ones (1, 64), 2 * eps (exp (0.5)));
%! assert (real (G(65:69)), real (F(65:69)));

%!test
%! ## weak light sees the full gain e^(gL/2) in amplitude, light at Isat e^(gL/4), strong light
%! ## gains about gL Isat in intensity
%! F = RVBegin (1e-3, 1e-6, 8);
%! Isat = 2; g = 1.5; L = 0.8;
%! F(1) = sqrt (1e-12 * Isat); F(2) = 1i * sqrt (Isat); F(3) = sqrt (1e8 * Isat); F(4) = 0;
%! G = RVGain (Isat, g, L, F);
%! assert (abs (G(1) / F(1)), exp (g * L / 2), 1e-10);
%! assert (G(2) / F(2), exp (g * L / 4), 1e-14);
%! assert (abs (G(3))^2 - abs (F(3))^2, g * L * Isat, 1e-4);
%! assert (G(4), 0);
%! assert (RVGain (0, 5, 3, F)(1:64), F(1:64));    # Isat = 0 switches the gain off
%! assert (RVGain (Isat, 0, 3, F)(1:64), F(1:64));

%!test
%! out = evalc ("RVGain ()");
%! assert (out, golden_banner ("RVGain"));

%!error <RVGain: expects four input argument> evalc ("G = RVGain (1, 2, RVBegin (1, 1, 8))")
%!error <RVGain: expects one output argument> evalc ("RVGain (1, 2, 1, RVBegin (1, 1, 8))")
%!error <RVGain: Input must be real scalar.> G = RVGain (1, [2 3], 1, RVBegin (1, 1, 8));
%!error <RVGain: Input must be real scalar.> G = RVGain (1, 2, sparse (1), RVBegin (1, 1, 8));
%!error <RVGain: Input field is not a Rayvault field.> G = RVGain (1, 2, 1, single (RVBegin (1, 1, 8)));
%!error <RVGain: Input field is not a Rayvault field.> G = RVGain (1, 2, 1, reshape (RVBegin (1, 1, 8), 8, 3, 3));
