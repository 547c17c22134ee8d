function outdir = rayvault_build(outdir)
% RAYVAULT_BUILD  Compile all Rayvault commands with this host's own mex command.
%
%   rayvault_build            builds into the folder 'mex' beside this file
%   rayvault_build(outdir)    builds into outdir
%
% Works in GNU Octave (needs the octave-dev package for mkoctfile) and in MATLAB (needs a
% C++17 compiler set up for mex: mex -setup C++). Every command becomes one plug-in
% RVName.<mexext> in outdir, with its help text beside it. The shared code is compiled once.
% Add outdir to the path afterwards, as printed at the end.
%
% No -R2018a flag is passed: each plug-in chooses its complex storage in its source. In Octave 7
% and later the commands that work sample by sample take Octave's interleaved storage; every
% other plug-in, and every plug-in in MATLAB, uses the classic separate storage.

  root = fileparts(mfilename('fullpath'));
  if nargin < 1 || isempty(outdir)
    outdir = fullfile(root, 'mex');
  end
  objdir = fullfile(outdir, 'obj');
  if ~exist(objdir, 'dir')
    mkdir(objdir);
  end
  is_octave = exist('OCTAVE_VERSION', 'builtin') ~= 0;
  include = ['-I' root];

  common = compile_objects([list_sources(fullfile(root, 'core')), ...
                            list_sources(fullfile(root, 'numerics')), ...
                            list_sources(fullfile(root, 'numerics', 'fft'))], ...
                           objdir, include, is_octave);
  entry = fullfile(root, 'host', 'mex', 'mex_entry.cpp');
  subs = dir(fullfile(root, 'commands'));
  subs = subs([subs.isdir] & ~strncmp({subs.name}, '.', 1));
  count = 0;
  for s = 1:numel(subs)
    folder = fullfile(root, 'commands', subs(s).name);
    files = list_sources(folder);
    [~, names] = cellfun(@fileparts, files, 'UniformOutput', false);
    is_cmd = strncmp(names, 'RV', 2);
    shared = compile_objects(files(~is_cmd), objdir, include, is_octave);
    for c = find(is_cmd)
      name = names{c};
      fprintf('Building %s\n', name);
      args = [{['-DRV_COMMAND=' name], include}, flags(is_octave), link_flags(is_octave)];
      if is_octave
        args = [args, {'-o', fullfile(outdir, [name '.mex'])}];
      else
        args = [args, {'-outdir', outdir, '-output', name}];
      end
      mex(args{:}, files{c}, entry, shared{:}, common{:});
      count = count + 1;
    end
  end
  helps = dir(fullfile(root, 'help', '*.m'));
  for h = 1:numel(helps)
    copyfile(fullfile(root, 'help', helps(h).name), outdir);
  end
  fprintf('Built %d Rayvault commands into %s\n', count, outdir);
  fprintf('Add it to the path with:  addpath(''%s'')\n', outdir);
end

function f = flags(is_octave)
  if is_octave
    f = {};
  else
    f = {'CXXFLAGS=$CXXFLAGS -std=c++17'};
  end
end

% Link flags: the thread library, for the kernels' thread pool.
function f = link_flags(is_octave)
  f = {};
  if isunix() && is_octave
    f = {'-pthread'};
  elseif isunix()
    f = {'LDFLAGS=$LDFLAGS -pthread'};
  end
  if ~is_octave
    % MATLAB's pending-interrupt check lives in its libut.
    f = [f, {'-lut'}];
  end
end

function objs = compile_objects(srcs, objdir, include, is_octave)
  objs = cell(1, numel(srcs));
  if ispc, ext = '.obj'; else, ext = '.o'; end
  for k = 1:numel(srcs)
    [~, base] = fileparts(srcs{k});
    objs{k} = fullfile(objdir, [base ext]);
    if is_octave
      mex('-c', include, srcs{k}, '-o', objs{k});
    else
      f = flags(false);
      mex('-c', include, f{:}, '-outdir', objdir, srcs{k});
    end
  end
end

function list = list_sources(folder)
  files = dir(fullfile(folder, '*.cpp'));
  list = cellfun(@(n) fullfile(folder, n), {files.name}, 'UniformOutput', false);
end
