# Names the unit in the state of the first Kolvar Control instance of an Ardour session, as the
# plug-in saves it when it holds that unit: the instance claims the unit when the session loads.
import base64, re, struct, sys


def read_string(data, at):
    end = data.index(b'\0', at)
    return data[at:end], end + 1


def read_compressed_int(data, at):
    size = data[at] & 0x7f
    return int.from_bytes(data[at + 1:at + 1 + size], 'little'), at + 1 + size


def skip_value_tree(data, at):
    _, at = read_string(data, at)
    properties, at = read_compressed_int(data, at)
    for _ in range(properties):
        _, at = read_string(data, at)
        size, at = read_compressed_int(data, at)
        at += size
    children, at = read_compressed_int(data, at)
    for _ in range(children):
        at = skip_value_tree(data, at)
    return at


path, unit = sys.argv[1], sys.argv[2].encode()
text = open(path).read()
chunk = re.search(r'<chunk>([^<]*)</chunk>', text)
preset = bytearray(base64.b64decode(chunk.group(1)))
assert preset[:4] == b'VST3'
list_at = struct.unpack_from('<q', preset, 40)[0]
count = struct.unpack_from('<i', preset, list_at + 4)[0]
entries = [[bytes(preset[list_at + 8 + i * 20:list_at + 12 + i * 20]),
            *struct.unpack_from('<qq', preset, list_at + 12 + i * 20)] for i in range(count)]
component = next(e for e in entries if e[0] == b'Comp')
state = preset[component[1]:component[1] + component[2]]
at = skip_value_tree(state, 0)
assert state[at] == 0, 'the state names a unit already'
state[at:at] = unit

data = preset[48:list_at]
data[component[1] - 48:component[1] - 48 + component[2]] = state
for e in entries:
    if e[1] > component[1]:
        e[1] += len(unit)
component[2] += len(unit)

result = preset[:48] + data + b'List' + struct.pack('<i', count)
for e in entries:
    result += e[0] + struct.pack('<qq', e[1], e[2])
struct.pack_into('<q', result, 40, 48 + len(data))
text = text[:chunk.start(1)] + base64.b64encode(bytes(result)).decode() + text[chunk.end(1):]
open(path, 'w').write(text)
