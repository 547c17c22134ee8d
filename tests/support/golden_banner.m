## -*- texinfo -*-
## @deftypefn {} {@var{b} =} golden_banner (@var{name})
## The usage banner that command @var{name} prints, read from banners.txt beside this file
## (generated from the command sources by gen_banners.py). The Octave tests compare what a
## command prints against it.
## @end deftypefn
function b = golden_banner (name)
  persistent table
  if (isempty (table))
    file = fullfile (fileparts (mfilename ("fullpath")), "banners.txt");
    lines = strsplit (fileread (file), "\n");
    table = struct ();
    for k = 1:numel (lines)
      line = lines{k};
      if (isempty (line) || line(1) == "#")
        continue;
      endif
      tab = index (line, "\t");
      if (tab < 2)
        error ("golden_banner: line %d of %s has no name", k, file);
      endif
      ## the file writes backslash, newline and tab as \\, \n and \t
      table.(line(1:tab-1)) = do_string_escapes (line(tab+1:end));
    endfor
  endif
  if (! isfield (table, name))
    error ("golden_banner: no banner for %s", name);
  endif
  b = table.(name);
endfunction
