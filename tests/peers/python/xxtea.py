"""XXTEA with the length word, and the Base64 envelope around it."""

import base64
import json
import struct

_DELTA = 0x9E3779B9
_MASK = 0xFFFFFFFF


def _key_words(key: bytes):
    if len(key) != 16:
        raise ValueError("the cipher key must be 16 bytes")
    return struct.unpack("<4I", key)


def _mx(total, y, z, p, e, k):
    return ((((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((total ^ y) + (k[(p & 3) ^ e] ^ z))) & _MASK


def _encipher(v, k):
    n = len(v)
    rounds = 6 + 52 // n
    total = 0
    z = v[n - 1]
    for _ in range(rounds):
        total = (total + _DELTA) & _MASK
        e = (total >> 2) & 3
        for p in range(n):
            y = v[(p + 1) % n]
            v[p] = (v[p] + _mx(total, y, z, p, e, k)) & _MASK
            z = v[p]


def _decipher(v, k):
    n = len(v)
    rounds = 6 + 52 // n
    total = (rounds * _DELTA) & _MASK
    y = v[0]
    for _ in range(rounds):
        e = (total >> 2) & 3
        for p in range(n - 1, -1, -1):
            z = v[(p - 1) % n]
            v[p] = (v[p] - _mx(total, y, z, p, e, k)) & _MASK
            y = v[p]
        total = (total - _DELTA) & _MASK


def encrypt(plain: bytes, key: bytes) -> bytes:
    if not plain:
        raise ValueError("nothing to encipher")
    padded = plain + b"\0" * (-len(plain) % 4)
    v = list(struct.unpack("<%dI" % (len(padded) // 4), padded)) + [len(plain)]
    _encipher(v, _key_words(key))
    return struct.pack("<%dI" % len(v), *v)


def decrypt(data: bytes, key: bytes) -> bytes:
    if len(data) < 8 or len(data) % 4:
        raise ValueError("not a whole number of words")
    v = list(struct.unpack("<%dI" % (len(data) // 4), data))
    _decipher(v, _key_words(key))
    m = len(v)
    n = v[-1]
    if not 4 * m - 7 <= n <= 4 * m - 4:
        raise ValueError("length word out of range")
    return struct.pack("<%dI" % (m - 1), *v[:-1])[:n]


def seal(text: str, key: bytes) -> str:
    return base64.b64encode(encrypt(text.encode("utf-8"), key)).decode("ascii")


def open_sealed(text: str, key: bytes) -> str:
    return decrypt(base64.b64decode(text, validate=True), key).decode("utf-8")


def envelope(code: str, data: dict, key: bytes) -> str:
    body = json.dumps(data, sort_keys=True, separators=(",", ":"))
    # The data text goes in verbatim, after the code.
    return seal('{"en":%s,"data":%s}' % (json.dumps(code), body), key)
