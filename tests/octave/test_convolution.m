## RVFresnel and RVLensFresnel as a user sees them: banners, messages, and agreement with the
## spectral method and with a lens followed by a plain propagation.

%!function F = field_of (E, size, lambda)
%!  ## A field from an N x N sample matrix: host column = outer index i (x), row = j (y).
%!  N = rows (E);
%!  F = complex (zeros (N, N + 1));
%!  F(:, 1:N) = E;
%!  F(N*N + (1:5)) = [size, lambda, N, 0, 0];
%!endfunction

%!function E = samples_of (F)
%!  E = F(:, 1:rows (F));
%!endfunction

%!test
%! rule = repmat ("*", 1, 53);
%! banner = [rule "\n\n\tRayvault for Matlab Optical Toolbox\n\n\tRVFresnel propagates the " ...
%!           "field a distance using the convolution method.\n\n\tUSAGE:\n\tFout = " ...
%!           "RVFresnel(z,Fin);\n\n\twith:\n\tz    = propagation distance\n\tFin  = input " ...
%!           "field\n\tFout = output field\n" rule "\n\n"];
%! assert (evalc ("RVFresnel ()"), banner);
%! banner = [rule "\n\n\tRayvault for Matlab Optical Toolbox\n\n\tRVLensFresnel propagates " ...
%!           "the field in spherical coordinates.\n\n\tUSAGE:\n\tFout = RVLensFresnel(f,z," ...
%!           "Fin);\n\n\twith:\n\tf = the focal distance of the lens that determines the " ...
%!           "curvature of the coordinate system\n\tz = propagation distance\n\tFin  = input " ...
%!           "field\n\tFout = output field\n" rule "\n\n"];
%! assert (evalc ("RVLensFresnel ()"), banner);

%!error <RVFresnel: RVFresnel expects two input arguments> G = RVFresnel (1)
%!error <RVFresnel: RVFresnel expects one output argument> RVFresnel (1, RVBegin (1, 1, 8))
%!error <RVFresnel: Input must be real scalar.> G = RVFresnel ([1 2], RVBegin (1, 1, 8))
%!error <RVFresnel: Argument must be larger than zero.> G = RVFresnel (0, RVBegin (1, 1, 8))
%!error <RVFresnel: Input field is not a Rayvault field.> G = RVFresnel (1, "text")
%!error <RVFresnel: Input field is not a Rayvault field.> G = RVFresnel (-1, "text")
%!error <RVFresnel: Input field is not a Rayvault field.> G = RVFresnel (1, ones (8, 8))
%!error <RVLensFresnel: expects three input arguments> G = RVLensFresnel (1, 1)
%!error <RVLensFresnel: Input must be real scalar.> G = RVLensFresnel (1i, 1, RVBegin (1, 1, 8))
%!error <RVLensFresnel: 2nd argument must be larger than zero.> G = RVLensFresnel (1, -2, RVBegin (1, 1, 8))
%!error <RVLensFresnel: Cannot propagate behind the focus in RVLensFresnel \(use RVLensForvard\).>
%! G = RVLensFresnel (0.5, 1, RVBegin (1e-3, 1e-6, 8));

%!test
%! ## Only f is checked as a real scalar: a complex z is read by its real part.
%! F = RVBegin (1e-3, 1e-6, 16);
%! assert (RVLensFresnel (2, 0.5 + 3i, F), RVLensFresnel (2, 0.5, F));

%!test
%! ## A Gaussian beam through RVFresnel and through RVForvard. RVFresnel's cells are size/(N-1)
%! ## wide, RVForvard's samples size/N apart: with the sizes chosen so that both see the same
%! ## spacing, the two methods agree in the central half of the grid (beyond it RVFresnel's
%! ## kernel, which reaches N/2 cells, is cut across the beam). Odd N (255) is compared with
%! ## the even grid of one sample more, on which its samples sit at the same positions.
%! d = 1e-5; lambda = 1e-6; w0 = 20 * d; z = 0.05; Nv = 256;
%! xv = ((0:Nv-1) - Nv/2) * d;
%! [X, Y] = meshgrid (xv, xv);
%! A = samples_of (RVForvard (z, field_of (exp (-(X.^2 + Y.^2) / w0^2), d * Nv, lambda)));
%! for N = [256 255]
%!   x = ((0:N-1) - floor (N/2)) * d;
%!   [X, Y] = meshgrid (x, x);
%!   B = samples_of (RVFresnel (z, field_of (exp (-(X.^2 + Y.^2) / w0^2), d * (N - 1), lambda)));
%!   off = Nv/2 - floor (N/2);
%!   k = (N/4 + 1):(N - N/4);
%!   k = round (k);
%!   a = A(k + off, k + off);
%!   b = B(k, k);
%!   assert (max (abs (a(:) - b(:))) / max (abs (a(:))), 0, 3e-3);
%! endfor

%!test
%! ## RVLensFresnel then RVConvert against RVLens then RVFresnel, for a beam small enough that
%! ## the plain propagation's kernel window holds it. With z = f/2 the spherical grid is half
%! ## as large, so every second spherical sample lies on a sample of the plain grid. Both
%! ## results carry a plane-wave phase: exp(ikz) for RVFresnel, exp(ik z1) over the equivalent
%! ## distance z1 = z F/(F - z) for RVLensFresnel (F from f and the flat-front radius
%! ## 1e7 size^2/lambda); both are taken out. What remains differs by the lens and conversion
%! ## commands' sample spacing size/N against the cells of size/(N-1): below 1 %.
%! N = 256; size = 5e-3; lambda = 633e-9; f = 1; z = 0.5; k = 6.283185308 / lambda;
%! F = RVBegin (size, lambda, N);
%! F = RVGaussAperture (0.4e-3, 0, 0, 1, F);
%! P = samples_of (RVFresnel (z, RVLens (f, 0, 0, F))) * exp (-1i * k * z);
%! L = RVLensFresnel (f, z, F);
%! B = 1e7 * size * size / lambda;
%! Fc = f * B / (f + B);
%! z1 = z * Fc / (Fc - z);
%! assert (real (L(N*N + 1)), size * (Fc - z) / Fc, 1e-12);
%! assert (real (L(N*N + 4)), 1 / (Fc - z), 1e-9);
%! S = RVConvert (L);
%! s = samples_of (S) * exp (-1i * k * z1);
%! c = N/2 + 1; q = N/8;
%! a = s(c - 2*q : 2 : c + 2*q - 2, c - 2*q : 2 : c + 2*q - 2);
%! b = P(c - q : c + q - 1, c - q : c + q - 1);
%! assert (max (abs (a(:) - b(:))) / max (abs (b(:))), 0, 0.015);
