## What a user sees of RVPhaseUnwrap in Octave.

%!shared banner, T
%! banner = golden_banner ("RVPhaseUnwrap");
%! T = 6.283185308;

%!test
%! ## a tilted plane wrapped by atan2 comes back as the plane, anchored at the centre; each
%! ## period restored is T, 8.2e-10 longer than 2*pi
%! for N = [16 17]
%!   n = floor (N / 2);
%!   [j, i] = ndgrid ((0:N-1) - n);      # i: column (x), j: row (y)
%!   phi = 0.2 + 1.9 * i - 0.8 * j;
%!   P = angle (exp (1i * phi));
%!   U = RVPhaseUnwrap (1, P);
%!   assert (U, phi - phi(n+1, n+1) + P(n+1, n+1), 1e-7);
%!   assert (RVPhaseUnwrap (-2, P), -2 * U);
%! endfor

%!test
%! ## a defocused field through RVPhase: many periods
%! N = 64;
%! [y, x] = ndgrid ((0:N-1) - N/2);
%! phi = 0.018 * (x .^ 2 + y .^ 2);
%! F = RVSubPhase (phi, RVBegin (1e-3, 1e-6, N));
%! U = RVPhaseUnwrap (1, RVPhase (F));
%! assert (max (phi(:)) / (2 * pi) > 5);
%! assert (U, phi, 1e-7);

%!test
%! ## ties at exactly h = 3.141592654; pi itself is below h
%! P = zeros (4);
%! P(2, 3) = 3.141592654;                 # sample (-1, 0), referred to the centre alone
%! assert (RVPhaseUnwrap (1, P)(2, 3), 3.141592654 - T);
%! P(2, 3) = -3.141592654;
%! assert (RVPhaseUnwrap (1, P)(2, 3), T - 3.141592654);
%! P(2, 3) = pi;
%! assert (RVPhaseUnwrap (1, P)(2, 3), pi);

%!test
%! ## NaN and Inf stay, and so do the samples referred to them
%! P = 2 * T * ones (4);
%! P(3, 3) = 0;
%! P(3, 2) = NaN;                         # sample (-1, 0)
%! U = RVPhaseUnwrap (1, P);
%! assert (isnan (U(3, 2)));
%! assert (U(4, 3), 2 * T);                # (0, 1): mean of (-1, 0) and the centre
%! assert (U(3, 4), T);                   # (1, 0): referred to the centre and (0, 1), moved
%! P(3, 2) = Inf;
%! U = RVPhaseUnwrap (1, P);
%! assert (U(3, 2), Inf);
%! assert (U(4, 3), 2 * T);

%!test
%! ## a huge value is reduced in one step
%! P = zeros (4);
%! P(2, 3) = 1e17;
%! U = RVPhaseUnwrap (1, P);
%! assert (abs (U(2, 3)) < 3.141592654);
%! assert (U(2, 3), 2.277857165294833, 1e-15);

%!test
%! ## sizes of every kind
%! assert (RVPhaseUnwrap (1, zeros (0, 0)), zeros (0, 0));
%! assert (RVPhaseUnwrap (3, 2.5), 7.5);
%! assert (RVPhaseUnwrap (1, [0.1+T, 0.3-T; 0.2, 0.15]), [0.1 0.3; 0.2 0.15], 1e-12);
%! assert (RVPhaseUnwrap (0, magic (5)), zeros (5));

%!test
%! out = evalc ("RVPhaseUnwrap ()");
%! assert (out, banner);

%!error <RVPhaseUnwrap: expects two input arguments> U = RVPhaseUnwrap (1);
%!error <expects one output argument> RVPhaseUnwrap (1, zeros (4));
%!error <Input must be real scalar.> U = RVPhaseUnwrap ([1 2], zeros (4));
%!error <Input phase array must have real elements.> U = RVPhaseUnwrap (1, complex (zeros (4), 1));
%!error <Input phase array must be square.> U = RVPhaseUnwrap (1, zeros (4, 5));
%!error <Input phase array must be a full double array.> U = RVPhaseUnwrap (1, sparse (eye (4)));
%!error <Input phase array must be a full double array.> U = RVPhaseUnwrap (1, int32 (zeros (4)));
%!error <Input phase array must be a full double array.> U = RVPhaseUnwrap (1, single (zeros (4)));
%!error <Input phase array must be a full double array.> U = RVPhaseUnwrap (1, true (4));
## Four rows and, as the host counts an N-D array's columns, four columns: still not square.
%!error <Input phase array must be square.> U = RVPhaseUnwrap (1, zeros (4, 2, 2));
%!error <Input phase array must be square.> U = RVPhaseUnwrap (1, zeros (4, 1, 4));
