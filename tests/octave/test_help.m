## Every command has a help text for users, and every example in them runs.

%!function names = all_commands ()
%!  names = {"RVBegin", "RVForvard", "RVLensForvard", "RVConvert", "RVPipFFT", ...
%!           "RVFresnel", "RVLensFresnel", "RVForward", "RVSteps", "RVLens", "RVTilt", ...
%!           "RVAxicon", "RVZernike", "RVCircAperture", "RVCircScreen", "RVRectAperture", ...
%!           "RVRectScreen", "RVGaussAperture", "RVGaussScreen", "RVSuperGaussAperture", ...
%!           "RVSuperGaussScreen", "RVIntAttenuator", "RVGaussHermite", "RVRandomPhase", ...
%!           "RVRandomIntensity", "RVSubIntensity", "RVSubPhase", "RVMultIntensity", ...
%!           "RVMultPhase", "RVInterpol", "RVIntensity", "RVPhase", "RVNormal", "RVStrehl", ...
%!           "RVPhaseUnwrap", "RVPolarizer", "RVBeamMix", "RVTransmitMultilayer", ...
%!           "RVReflectMultilayer", "RVGain", "RVAngularSpectrum", "RVFocalPlane"};
%!endfunction

%!function code = example_of (text)
%!  lines = strsplit (text, "\n", "CollapseDelimiters", false);
%!  start = find (strcmp (strtrim (lines), "Example:"), 1);
%!  code = {};
%!  if (isempty (start)), return; endif
%!  for k = start+1:numel (lines)
%!    if (isempty (strtrim (lines{k}))), break; endif
%!    code{end+1} = lines{k};
%!  endfor
%!endfunction

%!function run_example (code)
%!  eval (strjoin (code, "\n"));
%!endfunction

%!test
%! names = all_commands ();
%! assert (numel (unique (names)), 42);
%! for k = 1:numel (names)
%!   name = names{k};
%!   assert (exist (name), 3, [name " is not built as a plug-in"]);
%!   text = get_help_text (name);
%!   assert (! isempty (strfind (text, name)), [name ": help does not name the command"]);
%!   for section = {"Arguments:", "Returns:", "Example:", "See also:"}
%!     assert (! isempty (strfind (text, section{1})), [name ": help lacks " section{1}]);
%!   endfor
%!   code = example_of (text);
%!   assert (numel (code) >= 2, [name ": example too short"]);
%!   try
%!     evalc ("run_example (code)");
%!   catch err
%!     error ("%s: help example fails: %s", name, err.message);
%!   end_try_catch
%! endfor

%!test
%! ## Octave's own blocks in the help files beside the plug-ins: test() runs the %!error blocks
%! ## of these commands, and demo RVForvard draws its example.
%! for name = {"RVBegin", "RVForvard", "RVLensForvard"}
%!   [npass, ntest] = test (name{1}, "quiet", stdout);
%!   assert (ntest > 0, [name{1} ": no test blocks found"]);
%!   assert (npass, ntest, [name{1} ": a test block failed"]);
%! endfor
%! code = test ("RVForvard", "grabdemo");
%! assert (! isempty (strfind (code, "RVForvard (1.0, F)")));
%! h = figure ("visible", "off");
%! unwind_protect
%!   eval (code);
%!   assert (numel (get (gca, "children")) > 0);
%! unwind_protect_cleanup
%!   close (h);
%! end_unwind_protect

