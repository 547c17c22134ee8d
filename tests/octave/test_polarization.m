## What a user sees of RVPolarizer and RVBeamMix in Octave.

%!shared F
%! F = RVBegin (1e-3, 1e-6, 8);

%!test
%! ## Malus: light polarised at alpha through a polarizer at Phi keeps cos^2(Phi - alpha)
%! E = RVGaussHermite (0, 0, 1, 3e-4, F);
%! I0 = RVIntensity (0, E);
%! for alpha = [0 0.4 -1.2]
%!   Fx = E; Fx(1:64) = cos (alpha) * E(1:64);
%!   Fy = E; Fy(1:64) = sin (alpha) * E(1:64);
%!   for Phi = [0 0.3 pi/4 1.5 -2]
%!     I = RVIntensity (0, RVPolarizer (Phi, Fx, Fy));
%!     assert (I, cos (Phi - alpha)^2 * I0, 1e-14);
%!   endfor
%! endfor

%!test
%! Fy = F; Fy(1:64) = 2i;
%! assert (RVPolarizer (0, F, Fy), F);
%! assert (RVPolarizer (pi/4, F, F)(1:64), sqrt (2) * F(1:64), 1e-15);
%! M = RVBeamMix (F, Fy);
%! assert (M(1:64), F(1:64) + Fy(1:64));
%! assert (RVBeamMix (F, F)(1:64), 2 * F(1:64));

%!test
%! ## different wavelengths: RVPolarizer refuses them, RVBeamMix writes their mean
%! G = RVBegin (1e-3, 2e-6, 8);
%! assert (real (RVBeamMix (F, G)(66)), 1.5e-6);
%! try
%!   P = RVPolarizer (0, F, G);
%!   error ("accepted");
%! catch err
%!   assert (err.message, "RVPolarizer: Input fields must have equal wave lengths.");
%! end_try_catch

%!test
%! ## the grid size is compared before the coordinates; the messages as a user reads them
%! big = RVBegin (2e-3, 1e-6, 8);
%! curved = F; curved(68) = 0.5;
%! both = big; both(68) = 0.5;
%! cases = {"RVPolarizer (0, F, RVBegin (1e-3, 1e-6, 10))", "RVPolarizer: Input fields must have equal grid dimensions.";
%!          "RVBeamMix (F, RVBegin (1e-3, 1e-6, 10))",      "RVBeamMix: Unequal grid dimensions.";
%!          "RVPolarizer (0, F, big)",    "RVPolarizer: Input fields must have equal grid sizes.";
%!          "RVBeamMix (F, big)",         "RVBeamMix: Input field(s) have unequal grid sizes.";
%!          "RVPolarizer (0, curved, F)", "RVPolarizer: One of the input fields has spherical coordinates.";
%!          "RVBeamMix (F, curved)",      "RVBeamMix: Input field(s) have spherical coordinates (use RVConvert first).";
%!          "RVPolarizer (0, F, both)",   "RVPolarizer: Input fields must have equal grid sizes.";
%!          "RVBeamMix (both, F)",        "RVBeamMix: Input field(s) have unequal grid sizes.";
%!          "RVBeamMix (F, ones (8, 9) > 0)", "RVBeamMix: Input field 2 is not a Rayvault field.";
%!          "RVBeamMix (ones (3), 'x')",  "RVBeamMix: Input field 2 is not a Rayvault field.";
%!          "RVBeamMix (ones (3), F)",    "RVBeamMix: Input field 1 is not a Rayvault field.";
%!          "RVPolarizer (1i, F, F)",     "RVPolarizer: Input must be real scalar."};
%! for k = 1:rows (cases)
%!   try
%!     X = eval (cases{k, 1});
%!     error ("accepted");
%!   catch err
%!     assert (err.message, cases{k, 2});
%!   end_try_catch
%! endfor

%!test
%! out = evalc ("RVBeamMix ()");
%! assert (out, golden_banner ("RVBeamMix"));
%! out = evalc ("try, P = RVPolarizer (0, F); end");
%! assert (out, golden_banner ("RVPolarizer"));

%!error <RVPolarizer: expects three input arguments> evalc ("P = RVPolarizer (0, F)")
%!error <RVBeamMix: expects one output argument> evalc ("RVBeamMix (F, F)")
%!error <RVBeamMix: Input field 2 is not a Rayvault field.> G = RVBeamMix (F, reshape (F, 8, 3, 3));
%!error <RVPolarizer: Input field is not a Rayvault field.> G = RVPolarizer (0, reshape (F, 8, 1, 9), F);
