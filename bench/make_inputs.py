#!/usr/bin/env python3
"""Generated inputs for the benchmarks of the three programs.

    bench/make_inputs.py OUTDIR [NAME ...]      (no NAME: all; --list names)

RAW meshes for MERIVOX (one object unless the name says otherwise):
  sphere_1m          latitude-longitude sphere, 1,000,000 smooth triangles
  sphere_5m          the same with 5,000,000 triangles
  sphere_1m_1000     1,000,000 triangles as 1,000 separate small spheres
  sphere_5m_1000     5,000,000 triangles as 1,000 spheres
  wall_1m            1,000,000 triangles in the plane x = 0: every X centroid equal
  descending_1m      rolling terrain of 1,000,000 triangles stored from the highest X down
  palette_10k        a 100,000-triangle terrain in 10,000 colours (-fc)
  sphere_1m.obj      the sphere as Wavefront OBJ, for the assimp comparison
PELVAR and KORVEN:
  pelvar_1m.scn      a modeller scene of 10 objects, 1,000,000 smooth triangles
  korven_run/        a frame-zero scene of 100 objects and 1,000 frames of
                     placements; answers.txt holds KORVEN's four answers
"""
import math
import os
import sys


def fmt(v):
    return f"{v:.6f}".rstrip("0").rstrip(".") if v != 0 else "0"


def sphere_triangles(rings, segments, cx=0.0, cy=0.0, cz=0.0, r=10.0):
    """2 * rings * segments triangles: cap fans and quads between rings."""
    pts = []
    for i in range(1, rings):
        th = math.pi * i / rings
        y = r * math.cos(th)
        s = r * math.sin(th)
        pts.append([(cx + s * math.cos(2 * math.pi * j / segments), cy + y,
                     cz + s * math.sin(2 * math.pi * j / segments)) for j in range(segments)])
    top = (cx, cy + r, cz)
    bottom = (cx, cy - r, cz)
    for j in range(segments):
        k = (j + 1) % segments
        yield top, pts[0][j], pts[0][k]
    for i in range(rings - 2):
        a, b = pts[i], pts[i + 1]
        for j in range(segments):
            k = (j + 1) % segments
            yield a[j], b[j], b[k]
            yield a[j], b[k], a[k]
    for j in range(segments):
        k = (j + 1) % segments
        yield bottom, pts[-1][k], pts[-1][j]


def write_raw(path, objects):
    """objects: list of (name, iterator of triangles [, colour function])."""
    with open(path, "w") as f:
        for name, tris in objects:
            f.write(name + "\n")
            lines = []
            for t in tris:
                lines.append(" ".join(fmt(c) for p in t for c in p))
                if len(lines) >= 100000:
                    f.write("\n".join(lines) + "\n")
                    lines = []
            if lines:
                f.write("\n".join(lines) + "\n")


def sphere_objects(total, count):
    per = total // count
    # rings * segments * 2 = per (approximately, by construction below)
    segments = max(4, int(math.sqrt(per)))
    rings = max(2, per // (2 * segments))
    objs = []
    for n in range(count):
        cx, cz = (n % 40) * 25.0, (n // 40) * 25.0
        objs.append((f"ball{n}" if count > 1 else "sphere",
                     sphere_triangles(rings, segments, cx, 0.0, cz)))
    return objs


def terrain_height(i, j):
    return 2.0 * math.sin(i * 0.05) * math.cos(j * 0.04)


def wall(n_tri):
    cols = 1000
    rows = n_tri // (2 * cols)
    for j in range(rows):
        for i in range(cols):
            a, b = (0.0, float(j), float(i)), (0.0, float(j), float(i + 1))
            c, d = (0.0, float(j + 1), float(i)), (0.0, float(j + 1), float(i + 1))
            yield a, b, d
            yield a, d, c


def descending(n_tri):
    cols, rows = 1000, n_tri // 2000
    for i in range(cols - 1, -1, -1):
        for j in range(rows):
            p = [(float(x), terrain_height(x, y), float(y))
                 for x, y in ((i, j), (i + 1, j), (i, j + 1), (i + 1, j + 1))]
            yield p[0], p[2], p[3]
            yield p[0], p[3], p[1]


def palette(path, n_tri, colours):
    cols, rows = 250, n_tri // 500
    with open(path, "w") as f:
        f.write("palette\n")
        k = 0
        for j in range(rows):
            for i in range(cols):
                p = [(float(x), terrain_height(x, y), float(y))
                     for x, y in ((i, j), (i + 1, j), (i, j + 1), (i + 1, j + 1))]
                for t in ((p[0], p[2], p[3]), (p[0], p[3], p[1])):
                    c = k % colours
                    rgb = ((c % 22) / 21.0, ((c // 22) % 22) / 21.0, (c // 484) / 21.0)
                    f.write(" ".join(fmt(v) for v in rgb) + " " +
                            " ".join(fmt(v) for q in t for v in q) + "\n")
                    k += 1


def obj(path, total):
    segments = int(math.sqrt(total))
    rings = total // (2 * segments)
    index = {}
    verts = []
    faces = []
    for t in sphere_triangles(rings, segments):
        f = []
        for p in t:
            if p not in index:
                index[p] = len(verts) + 1
                verts.append(p)
            f.append(index[p])
        faces.append(f)
    with open(path, "w") as out:
        out.write("".join(f"v {fmt(p[0])} {fmt(p[1])} {fmt(p[2])}\n" for p in verts))
        out.write("".join(f"f {a} {b} {c}\n" for a, b, c in faces))


def pelvar_scene(path, total, objects=10):
    head = open("/work/shared/corpus/house.scn").read().split("/* object")[0]
    head = "\n".join(l for l in head.split("\n") if not l.startswith("// source"))
    per = total // objects
    with open(path, "w") as f:
        f.write(head)
        for n in range(objects):
            f.write(f"/* object Part{n} */\ncomposite {{\n\tobject {{\n\t\tunion {{\n")
            segments = int(math.sqrt(per))
            rings = per // (2 * segments)
            lines = []
            for t in sphere_triangles(rings, segments, n * 25.0, 0.0, 0.0):
                nrm = [(p[0] - n * 25.0) / 10.0 for p in t]
                parts = []
                for p in t:
                    q = ((p[0] - n * 25.0) / 10.0, p[1] / 10.0, p[2] / 10.0)
                    parts.append(f"<{p[0]:.8f} {p[1]:.8f} {p[2]:.8f}> <{q[0]:.4f} {q[1]:.4f} {q[2]:.4f}>")
                lines.append("\t\t\tsmooth_triangle { " + " ".join(parts) + " }")
                if len(lines) >= 50000:
                    f.write("\n".join(lines) + "\n")
                    lines = []
            f.write("\n".join(lines) + "\n")
            f.write(f"\t\t}}\n\t\ttexture {{ Part{n}_tex }}\n\t}}\n}}\n\n")


def korven_run(outdir, frames=1000, objects=100):
    os.makedirs(outdir, exist_ok=True)
    with open(os.path.join(outdir, "SCENE000.POV"), "w") as f:
        f.write("// Frame zero: every object declared under its name.\n")
        for n in range(objects):
            f.write(f"/* object Obj{n} */\n#declare Obj{n} = composite {{\n"
                    f"  box {{ <{n} 0 0> <{n + 0.5} 1 1>\n  texture {{ Chrome_Metal }}\n  }}\n}}\n")
    here = os.path.dirname(os.path.abspath(__file__))
    example = open(os.path.join(here, "..", "examples", "korven", "SCENE001.inc")).read()
    lights = example[example.index("camera {"):]
    with open(os.path.join(outdir, "SCENE001.POV"), "w") as f:
        f.write("// Modeller export of frame 1\n/* object Obj0 */\n"
                "triangle { <0 0 0> <1 0 0> <0 1 0> }\n")
    for fr in range(1, frames + 1):
        with open(os.path.join(outdir, f"SCENE{fr:03d}.inc"), "w") as f:
            f.write(f"// Placements of frame {fr}\n")
            for n in range(objects):
                f.write(f"object {{ Obj{n}\n  rotate <0 {fr % 360} 0> translate <{n * 0.1:.1f} 0 {fr * 0.01:.2f}>\n")
            f.write(lights)
    with open(os.path.join(outdir, "answers.txt"), "w") as f:
        f.write(f"SCENE000.POV\n1\n{frames}\nRun\n")


def main():
    names = {
        "sphere_1m": lambda d: write_raw(os.path.join(d, "sphere_1m.raw"), sphere_objects(1000000, 1)),
        "sphere_5m": lambda d: write_raw(os.path.join(d, "sphere_5m.raw"), sphere_objects(5000000, 1)),
        "sphere_1m_1000": lambda d: write_raw(os.path.join(d, "sphere_1m_1000.raw"), sphere_objects(1000000, 1000)),
        "sphere_5m_1000": lambda d: write_raw(os.path.join(d, "sphere_5m_1000.raw"), sphere_objects(5000000, 1000)),
        "wall_1m": lambda d: write_raw(os.path.join(d, "wall_1m.raw"), [("wall", wall(1000000))]),
        "descending_1m": lambda d: write_raw(os.path.join(d, "descending_1m.raw"), [("terrain", descending(1000000))]),
        "palette_10k": lambda d: palette(os.path.join(d, "palette_10k.raw"), 100000, 10000),
        "sphere_1m.obj": lambda d: obj(os.path.join(d, "sphere_1m.obj"), 1000000),
        "pelvar_1m.scn": lambda d: pelvar_scene(os.path.join(d, "pelvar_1m.scn"), 1000000),
        "korven_run": lambda d: korven_run(os.path.join(d, "korven_run")),
    }
    args = sys.argv[1:]
    if args == ["--list"]:
        print("\n".join(names))
        return
    if not args:
        sys.exit(__doc__)
    outdir, wanted = args[0], args[1:] or list(names)
    os.makedirs(outdir, exist_ok=True)
    for n in wanted:
        names[n](outdir)
        print("made", n)


main()
