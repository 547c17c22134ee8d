function outdir = rayvault_build(outdir)
% RAYVAULT_BUILD  Compile all Rayvault commands with this host's own mex command.
%
%   rayvault_build            builds into the folder 'mex' beside this file
%   rayvault_build(outdir)    builds into outdir
%
% Works in GNU Octave (needs the octave-dev package for mkoctfile) and in MATLAB (needs a
% C++17 compiler set up for mex). Every command becomes one plug-in RVName.<mexext> in outdir;
% the help texts are copied beside them. Add outdir to the path afterwards, as printed.

  root = fileparts(mfilename('fullpath'));
  if nargin < 1 || isempty(outdir)
    outdir = fullfile(root, 'mex');
  end
  if ~exist(outdir, 'dir')
    mkdir(outdir);
  end
  is_octave = exist('OCTAVE_VERSION', 'builtin') ~= 0;

  common = [list_sources(fullfile(root, 'core'), '*.cpp'), ...
            list_sources(fullfile(root, 'numerics'), '*.cpp'), ...
            {fullfile(root, 'host', 'mex', 'mex_entry.cpp')}];
  subs = dir(fullfile(root, 'commands'));
  subs = subs([subs.isdir] & ~strncmp({subs.name}, '.', 1));
  count = 0;
  for s = 1:numel(subs)
    folder = fullfile(root, 'commands', subs(s).name);
    files = dir(fullfile(folder, '*.cpp'));
    names = {files.name};
    is_cmd = strncmp(names, 'RV', 2);
    shared = cellfun(@(n) fullfile(folder, n), names(~is_cmd), 'UniformOutput', false);
    for c = find(is_cmd)
      [~, name] = fileparts(names{c});
      srcs = [{fullfile(folder, names{c})}, shared, common];
      args = {['-DRV_COMMAND=' name], ['-I' root]};
      if is_octave
        args = [args, {'-o', fullfile(outdir, [name '.mex'])}, srcs];
      else
        args = [args, {'CXXFLAGS=$CXXFLAGS -std=c++17', '-outdir', outdir, ...
                       '-output', name}, srcs];
      end
      fprintf('Building %s\n', name);
      mex(args{:});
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

function list = list_sources(folder, pattern)
  files = dir(fullfile(folder, pattern));
  list = cellfun(@(n) fullfile(folder, n), {files.name}, 'UniformOutput', false);
end
