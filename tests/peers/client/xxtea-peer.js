// xxtea-node and Node's Base64 on the other side of our cipher.
//
//   node xxtea-peer.js MODULES_DIR IN_JSON OUT_JSON
//   IN:  [{"key": text, "plain": base64, "ours": base64 of our cipher}, ...]
//   OUT: [{"theirs": base64 of xxtea-node's cipher, "opened": base64 of "ours" decrypted, or null}]
"use strict";

const fs = require("fs");
const path = require("path");
const xxtea = require(path.join(process.argv[2], "xxtea-node"));

const cases = JSON.parse(fs.readFileSync(process.argv[3], "utf8"));
const out = cases.map((c) => {
  const key = Buffer.from(c.key, "utf8");
  const theirs = Buffer.from(xxtea.encrypt(Buffer.from(c.plain, "base64"), key)).toString("base64");
  const plain = xxtea.decrypt(Buffer.from(c.ours, "base64"), key);
  return { theirs, opened: plain === null ? null : Buffer.from(plain).toString("base64") };
});
fs.writeFileSync(process.argv[4], JSON.stringify(out));
