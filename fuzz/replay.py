#!/usr/bin/env python3
"""Replays one fuzz target over its seeds and its committed findings (fuzz/findings/NAME), each
input once, and says how many of each it replayed: a finding that returns stops the target and
fails the replay. The program is the
target as the tests build it (a plain main that feeds it the files) or as scripts/fuzz builds it
(libFuzzer, which -runs=0 makes run its corpus once and stop).

    fuzz/replay.py NAME PROGRAM [the seed options of fuzz/seeds.py]
"""

import argparse
import os
import subprocess
import sys
import tempfile

import seeds


def main():
    parser = argparse.ArgumentParser(description=__doc__.strip().splitlines()[0])
    seeds.add_source_arguments(parser)
    parser.add_argument("program")
    args = parser.parse_args()
    findings = os.path.join(seeds.ROOT, "fuzz", "findings", args.name)
    with tempfile.TemporaryDirectory(prefix=f"veltrane-replay-{args.name}-") as work:
        folder = os.path.join(work, "seeds")
        count = seeds.write_seeds_from(args, folder)
        if count == 0:
            print(f"replay: no seeds for {args.name}", file=sys.stderr)
            return 1
        inputs = [folder]
        found = sum(len(files) for _, _, files in os.walk(findings))
        if found:
            inputs.append(findings)
        print(f"replay: {args.name}: {count} seeds and {found} committed findings ({findings})", flush=True)
        env = dict(os.environ)
        env.setdefault("SDL_AUDIODRIVER", "dummy")
        # Run from the scratch folder: a target may leave files where it runs.
        status = subprocess.run([args.program, "-runs=0", *inputs], cwd=work, env=env).returncode
        if status == 0:
            print(f"replay: {args.name}: {count + found} inputs replayed ({count} seeds, {found} findings), "
                  f"none stopped the target", flush=True)
        else:
            print(f"replay: {args.name}: stopped (exit status {status}) by one of {count + found} inputs",
                  flush=True)
        return status


if __name__ == "__main__":
    sys.exit(main())
