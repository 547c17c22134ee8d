function outdir = rayvault_build(outdir)
% RAYVAULT_BUILD  Compile all Rayvault commands with this host's own mex command.
%
%   rayvault_build            builds into the folder 'mex' beside this file
%   rayvault_build(outdir)    builds into outdir
%
% Works in GNU Octave (needs the octave-dev package for mkoctfile) and in MATLAB (needs a
% C++17 compiler set up for mex: mex -setup C++). Every command listed in sources.manifest
% becomes one plug-in RVName.<mexext> in outdir, with its help text beside it. The shared code
% is compiled once. Add outdir to the path afterwards, as printed at the end.
%
% No -R2018a flag is passed: each plug-in chooses its complex storage in its source. In Octave 7
% and later the commands that work sample by sample take Octave's interleaved storage; every
% other plug-in, and every plug-in in MATLAB, uses the classic separate storage.

  root = fileparts(mfilename('fullpath'));
  if nargin < 1 || isempty(outdir)
    outdir = fullfile(root, 'mex');
  end
  m = read_manifest(root, 'sources.manifest');
  objdir = fullfile(outdir, 'obj');
  if ~exist(objdir, 'dir')
    mkdir(objdir);
  end
  is_octave = exist('OCTAVE_VERSION', 'builtin') ~= 0;
  include = ['-I' root];

  common = compile_objects(root, [m.numerics, m.core], objdir, include, is_octave);
  entry = fullfile(root, m.mex_entry{1});
  shared = cell(1, numel(m.groups));
  for g = 1:numel(m.groups)
    shared{g} = compile_objects(root, m.groups(g).files, objdir, include, is_octave);
  end
  for c = 1:numel(m.commands)
    cmd = m.commands(c);
    fprintf('Building %s\n', cmd.name);
    args = [{['-DRV_COMMAND=' cmd.name], include}, flags(is_octave), link_flags(is_octave)];
    if is_octave
      args = [args, {'-o', fullfile(outdir, [cmd.name '.mex'])}];
    else
      args = [args, {'-outdir', outdir, '-output', cmd.name}];
    end
    own = cellfun(@(f) fullfile(root, f), cmd.files, 'UniformOutput', false);
    objs = shared{strcmp({m.groups.name}, cmd.group)};
    mex(args{:}, own{:}, entry, objs{:}, common{:});
  end
  helps = dir(fullfile(root, 'help', '*.m'));
  for h = 1:numel(helps)
    copyfile(fullfile(root, 'help', helps(h).name), outdir);
  end
  fprintf('Built %d Rayvault commands into %s\n', numel(m.commands), outdir);
  fprintf('Add it to the path with:  addpath(''%s'')\n', outdir);
end

% Compiler flags of every compile and link, in one place.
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

% Compiles each source (a path relative to root) once. The object keeps the source's relative
% path under objdir, so two sources of the same name in different folders stay apart.
function objs = compile_objects(root, srcs, objdir, include, is_octave)
  objs = cell(1, numel(srcs));
  if ispc, ext = '.obj'; else, ext = '.o'; end
  for k = 1:numel(srcs)
    [reldir, base] = fileparts(srcs{k});
    dest = fullfile(objdir, reldir);
    if ~exist(dest, 'dir')
      mkdir(dest);
    end
    objs{k} = fullfile(dest, [base ext]);
    src = fullfile(root, srcs{k});
    f = flags(is_octave);
    if is_octave
      mex('-c', include, f{:}, src, '-o', objs{k});
    else
      mex('-c', include, f{:}, '-outdir', dest, src);
    end
  end
end

% Reads root/name, the source manifest (its head says the format): m.numerics, m.core,
% m.mex_entry (cell arrays of paths relative to root), m.groups (name, files) and m.commands
% (name, group, files), commands in the order of the file. Errors name the line.
function m = read_manifest(root, name)
  file = fullfile(root, name);
  text = fileread(file);
  lines = regexp(text, '\r?\n', 'split');
  libs = {'numerics', 'core', 'mex_entry', 'local_host'};
  m = struct('numerics', {{}}, 'core', {{}}, 'mex_entry', {{}}, 'local_host', {{}});
  groups = struct('name', {}, 'files', {});
  commands = struct('name', {}, 'group', {}, 'files', {});
  seen = {};
  for n = 1:numel(lines)
    line = strtrim(regexprep(lines{n}, '#.*', ''));
    if isempty(line)
      continue;
    end
    where = sprintf('%s:%d', file, n);
    f = regexp(line, '\s+', 'split');
    if numel(f) < 3
      error('rayvault_build:manifest', '%s: expected KIND NAME FILE..., got ''%s''', where, line);
    end
    kind = f{1};
    name = f{2};
    if strcmp(kind, 'command')
      files = f(4:end);
    else
      files = f(3:end);
    end
    if any(strcmp(kind, {'group', 'command'}))
      group = f{2 + strcmp(kind, 'command')};
      if isempty(regexp(group, '^[a-z][a-z0-9_]*$', 'once'))
        error('rayvault_build:manifest', '%s: ''%s'' is no group name', where, group);
      end
    end
    for k = 1:numel(files)
      if ~isempty(regexp(files{k}, '^/|^[A-Za-z]:|(^|/)\.\.(/|$)', 'once'))
        error('rayvault_build:manifest', '%s: %s is not a path inside the source tree', where, ...
              files{k});
      end
      if exist(fullfile(root, files{k}), 'file') ~= 2
        error('rayvault_build:manifest', '%s: no source file %s', where, files{k});
      end
      if any(strcmp(seen, files{k}))
        error('rayvault_build:manifest', '%s: %s is listed twice', where, files{k});
      end
      seen{end + 1} = files{k};
    end
    switch kind
      case 'library'
        if ~any(strcmp(libs, name))
          error('rayvault_build:manifest', '%s: unknown library ''%s''', where, name);
        end
        m.(name) = [m.(name), files];
      case 'group'
        g = find(strcmp({groups.name}, name));
        if isempty(g)
          groups(end + 1) = struct('name', name, 'files', {files});
        else
          groups(g).files = [groups(g).files, files];
        end
      case 'command'
        if numel(f) < 4
          error('rayvault_build:manifest', '%s: command %s lists no source', where, name);
        end
        if isempty(regexp(name, '^[A-Za-z]\w*$', 'once'))
          error('rayvault_build:manifest', '%s: ''%s'' is no command name', where, name);
        end
        if any(strcmp({commands.name}, name))
          error('rayvault_build:manifest', '%s: command %s is defined twice', where, name);
        end
        commands(end + 1) = struct('name', name, 'group', f{3}, 'files', {files});
        if ~any(strcmp({groups.name}, f{3}))
          groups(end + 1) = struct('name', f{3}, 'files', {{}});
        end
      otherwise
        error('rayvault_build:manifest', '%s: unknown kind ''%s''', where, kind);
    end
  end
  if isempty(m.numerics) || isempty(m.core) || numel(m.mex_entry) ~= 1
    error('rayvault_build:manifest', '%s: needs libraries numerics, core and one mex_entry', file);
  end
  m.groups = groups;
  m.commands = commands;
end
