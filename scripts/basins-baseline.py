#!/usr/bin/env python3
"""The weight method of Yu and Trinkle (2011) in vectorised numpy, as a
baseline beside the program's basin step: the same method on the same cube
file (an orthogonal box grid: the six face neighbours are its Voronoi
neighbours), timed and with its peak memory.

Points are settled in order of falling density, in chunks; inside a chunk,
in waves: each wave takes the points whose uphill neighbours are all
settled, so the few whose neighbours lie in the same chunk wait for them.

usage: basins-baseline.py FILE.cube [VACUUM]
"""
import resource
import sys
import time

import numpy as np


def read_cube(path):
    with open(path) as f:
        f.readline()
        f.readline()
        fields = f.readline().split()
        atoms = int(fields[0])
        counts, steps = [], []
        for _ in range(3):
            fields = f.readline().split()
            counts.append(int(fields[0]))
            steps.append([float(x) for x in fields[1:4]])
        for _ in range(abs(atoms)):
            f.readline()
        values = np.array(f.read().split(), dtype=np.float64)
    # A cube runs x slowest: index [x, y, z].
    return values.reshape(counts), np.array(steps)


def main():
    path = sys.argv[1]
    vacuum = float(sys.argv[2]) if len(sys.argv) > 2 else 1e-3
    rho, steps = read_cube(path)
    start = time.perf_counter()
    shape = rho.shape
    n = rho.size
    flat = rho.ravel()
    h = np.linalg.norm(steps, axis=1)
    area_over_distance = [h[1] * h[2] / h[0], h[0] * h[2] / h[1], h[0] * h[1] / h[2]]

    index = np.arange(n, dtype=np.int32).reshape(shape)
    neighbours, factors = [], []
    for axis in range(3):
        for shift in (1, -1):
            nb = np.roll(index, -shift, axis=axis)
            # A box: no neighbour beyond a face.
            edge = [slice(None)] * 3
            edge[axis] = -1 if shift == 1 else 0
            nb[tuple(edge)] = -1
            neighbours.append(nb.ravel())
            factors.append(area_over_distance[axis])

    member = flat >= vacuum
    share = np.zeros((6, n), dtype=np.float32)
    total = np.zeros(n)
    for k, nb in enumerate(neighbours):
        ok = nb >= 0
        nb[~ok] = 0  # its share stays 0
        diff = np.where(ok, flat[nb] - flat, 0.0)
        flux = np.where(diff > 0, diff * factors[k], 0.0)
        total += flux
        share[k] = flux
    maxima = np.flatnonzero(member & (total == 0))
    share /= np.where(total > 0, total, 1.0)
    safe = neighbours

    weights = np.zeros((len(maxima), n), dtype=np.float32)
    weights[np.arange(len(maxima)), maxima] = 1.0
    order = np.argsort(-flat, kind="stable")
    order = order[member[order] & (total[order] > 0)]
    settled = ~member
    settled[maxima] = True
    chunk = 1 << 16
    for begin in range(0, len(order), chunk):
        waiting = order[begin:begin + chunk]
        while waiting.size:
            ready = np.ones(waiting.size, dtype=bool)
            for k in range(6):
                ready &= (share[k, waiting] == 0) | settled[safe[k][waiting]]
            points = waiting[ready]
            new = np.zeros((len(maxima), points.size), dtype=np.float32)
            for k in range(6):
                new += share[k, points] * weights[:, safe[k][points]]
            weights[:, points] = new
            settled[points] = True
            waiting = waiting[~ready]

    voxel = abs(np.linalg.det(steps))
    populations = np.array([np.dot(w.astype(np.float64), flat) for w in weights]) * voxel
    seconds = time.perf_counter() - start
    peak = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024
    for b, p in enumerate(populations):
        print(f"basin {b + 1}: {p:.4f} e")
    print(f"numpy weight method: {len(maxima)} basins of {n} points in {seconds:.2f} s, peak memory {peak:.0f} MB")


if __name__ == "__main__":
    main()
