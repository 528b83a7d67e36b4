#!/usr/bin/env python3
"""Sums up the rounds of one comparison in bench/run and bench/kernel.

    rounds.py PREFIX ROUNDS

reads hyperfine's exports PREFIX.1 ... PREFIX.ROUNDS (the same commands
timed in turns) and writes PREFIX.stats, tab-separated, one line a figure:

    time   COMMAND  MEDIAN             median of all its times, in seconds
    ratio  COMMAND  BASE  MEDIAN  LOW  HIGH

where a ratio is over the rounds: each round's median time of COMMAND over
that round's median time of BASE, for every pair of commands timed in the
same rounds.  Both commands of a round met the same spells of the machine's
speed, so the round's ratio is sound even when the times of the rounds
differ; the median of the rounds' ratios is the figure a target is held to,
its lowest and highest the spread.
"""
import json
import statistics
import sys


def main():
    prefix, rounds = sys.argv[1], int(sys.argv[2])
    times = {}       # command -> every time of every round
    per_round = []   # one {command: median time} a round
    for r in range(1, rounds + 1):
        with open("%s.%d" % (prefix, r)) as f:
            results = json.load(f)["results"]
        per_round.append({res["command"]: statistics.median(res["times"])
                          for res in results})
        for res in results:
            times.setdefault(res["command"], []).extend(res["times"])
    with open(prefix + ".stats", "w") as out:
        for cmd, t in times.items():
            out.write("time\t%s\t%.9f\n" % (cmd, statistics.median(t)))
        for cmd in times:
            for base in times:
                ratios = [m[cmd] / m[base] for m in per_round
                          if cmd in m and base in m and m[base] > 0]
                if ratios:
                    out.write("ratio\t%s\t%s\t%.4f\t%.4f\t%.4f\n" % (
                        cmd, base, statistics.median(ratios),
                        min(ratios), max(ratios)))


if __name__ == "__main__":
    main()
