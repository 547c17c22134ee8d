## bench_report (row, t_rayvault, t_other)
## Prints the result line that scripts/bench.sh gathers into its summary table:
##   RVBENCH <row> <Rayvault min s> <Rayvault median s> <other min s> <other median s>
## from the seconds of the repeated calls of each side.
function bench_report (row, t_rayvault, t_other)
  printf ("RVBENCH %s %.6e %.6e %.6e %.6e\n", row, min (t_rayvault), median (t_rayvault),
          min (t_other), median (t_other));
endfunction
