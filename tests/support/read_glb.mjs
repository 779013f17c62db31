// Reads a binary glTF file as its users' tools do: Khronos' glTF-Validator
// reports on it, and the document and the buffer's accessors are decoded
// here. Prints one JSON object: the validator's counts and messages, the
// document, and every accessor's values (float32 values are exact doubles).
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";

const require = createRequire(process.env.NEROVIX_WEB_DIR + "/package.json");
const validator = require("gltf-validator");

const file = process.argv[2];
const bytes = new Uint8Array(readFileSync(file));
const report = await validator.validateBytes(bytes, { maxIssues: 50 });

const data = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
const jsonLength = data.getUint32(12, true);
const document = JSON.parse(new TextDecoder().decode(bytes.subarray(20, 20 + jsonLength)));
const binStart = 20 + jsonLength + 8;

const components = { SCALAR: 1, VEC3: 3, VEC4: 4 };
const readers = {
  5126: [4, (at) => data.getFloat32(at, true)],
  5125: [4, (at) => data.getUint32(at, true)],
  5123: [2, (at) => data.getUint16(at, true)],
};
const accessors = (document.accessors ?? []).map((accessor) => {
  const view = document.bufferViews[accessor.bufferView];
  const [size, read] = readers[accessor.componentType];
  const start = binStart + (view.byteOffset ?? 0) + (accessor.byteOffset ?? 0);
  const values = [];
  for (let n = 0; n < accessor.count * components[accessor.type]; ++n) values.push(read(start + n * size));
  return values;
});

const messages = report.issues.messages
  .filter((m) => m.severity <= 1)
  .map((m) => `${m.severity === 0 ? "error" : "warning"} ${m.code} ${m.pointer ?? ""}: ${m.message}`);
process.stdout.write(
  JSON.stringify({
    errors: report.issues.numErrors,
    warnings: report.issues.numWarnings,
    messages,
    document,
    accessors,
  }),
);
