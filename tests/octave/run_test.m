% Runs the self tests of one file against the plug-ins in a given folder.
%   octave-cli run_test.m MEXDIR TESTFILE
args = argv ();
addpath (args{1});
## golden_banner and the banners it reads
addpath (fullfile (fileparts (mfilename ("fullpath")), "..", "support"));
[npass, ntest] = test (args{2}, "quiet", stdout);
printf ("%d passed, %d failed\n", npass, ntest - npass);
exit (double (ntest == 0 || npass != ntest));
