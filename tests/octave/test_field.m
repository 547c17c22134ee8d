## What a user sees of RVBegin, RVIntensity and RVPhase in Octave.

%!shared banner_begin
%! banner_begin = ["*****************************************************\n\n\tRayvault for Matlab Optical Toolbox\n\n\tRVBegin Creates a new field F.\n\n\tUSAGE:\n\tF = RVBegin(size,lambda,N);\n\n\twith:\n\tsize   = grid size\n\tlambda = wavelength\n\tN      = grid dimension\n\n*****************************************************\n\n"];

%!test
%! F = RVBegin (0.01, 633e-9, 8);
%! assert (size (F), [8 9]);
%! assert (F(1:64), ones (1, 64));
%! assert (real (F(65:69)), [0.01 633e-9 8 0 0]);
%! assert (F(70:72), [0 0 0]);

%!test
%! ## Octave stores the all-zero imaginary part away: the next command must still take the field.
%! F = RVBegin (0.01, 633e-9, 16);
%! I = RVIntensity (0, F);
%! assert (I, ones (16));
%! P = RVPhase (F);
%! assert (P, zeros (16));
%! G = F;
%! G(1:256) = 2 * G(1:256);   # arithmetic on the samples of a real-stored field
%! assert (RVIntensity (0, G), 4 * ones (16));

%!test
%! out = evalc ("RVBegin ()");
%! assert (out, banner_begin);

%!test
%! N = RVBegin (1, 1, 10.9);
%! assert (size (N), [10 11]);
%! assert (real (N(103)), 10);

%!error <rvbegin expects three input arguments> RVBegin (1, 2)
%!error <Grid dimension must be larger than 8x8 points.> F = RVBegin (1, 1, 7);
%!error <Grid dimension must be larger than 8x8 points.> F = RVBegin (1, 1, -4);
%!error <Grid dimension must be an even number.> F = RVBegin (1, 1, 9);
%!error <Input must be real scalar.> F = RVBegin (1, 1, 8 + 1i);
%!error <Input must be real scalar.> F = RVBegin (1, [1 2], 8);
%!error <Input must be real scalar.> F = RVBegin (1, sparse (1), 8);
%!error <Input must be real scalar.> F = RVBegin (int32 (1), 1, 8);
%!error <RVBegin: rvbegin expects one output argument> RVBegin (1, 1, 8);

%!test
%! ## the banner comes with the count errors, and only with them
%! out = evalc ("try, RVBegin (1, 2); end");
%! assert (out, banner_begin);
%! out = evalc ("try, F = RVBegin (1, 2, 7); end");
%! assert (out, "");

%!test
%! ## a field built by hand in a script
%! N = 8;
%! F = complex (zeros (N, N + 1));
%! F(1:N*N) = (1:N*N) + 1i;
%! F(N*N+1:N*N+5) = [1 1 N 0 0];
%! I = RVIntensity (0, F);
%! assert (I, reshape ((1:N*N).^2 + 1, N, N));
%! assert (RVIntensity (1, F)(end), 1);
%! assert (RVIntensity (2, F)(end), 255);

%!test
%! F = RVBegin (1, 1, 8);
%! F(3) = -2i;
%! F(4) = 0;
%! F(5) = -1;
%! P = RVPhase (F);
%! assert (P(3), 4.712388981);
%! assert (P(4), 1.570796327);
%! assert (P(5), pi);

%!error <Cannot normalize: Zero beam power.>
%! Z = RVBegin (1, 1, 8);
%! Z(1:64) = 0;
%! I = RVIntensity (1, Z);
%!error < flag must be 0, 1, or 2> I = RVIntensity (3, RVBegin (1, 1, 8));
%!error <Input field is not a Rayvault field.> I = RVIntensity (0, ones (8, 8));
%!error <Input field is not a Rayvault field.> I = RVIntensity (0, single (RVBegin (1, 1, 8)));
%!error <Input field is not a Rayvault field.> P = RVPhase (sparse (RVBegin (1, 1, 8)));
%!error <expects two input arguments> I = RVIntensity (RVBegin (1, 1, 8));
%!error <expects one input argument> P = RVPhase (1, RVBegin (1, 1, 8));
