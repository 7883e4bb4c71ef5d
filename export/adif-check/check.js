// Reads an ADIF file with independent parsers and prints what they found:
// the header's fields, then each record, one FIELD=value a line (names
// upper case, in name order), a line "--" after each part.  The records
// come from tcadif, which checks every field's type and enumeration and
// the fields a QSO must have, and refuses the file otherwise (exit 1);
// the header from adif-parser-ts, since tcadif keeps none, and so are the
// application-defined fields (APP_...) of each record, which tcadif drops.
// Every other field of every record must read alike by both, case aside
// (exit 1).
const fs = require('fs');
const { AdifParser } = require('adif-parser-ts');
const { ADIF } = require('tcadif');

const text = fs.readFileSync(process.argv[2], 'latin1');
const show = (fields) => {
  const names = Object.keys(fields || {}).sort((a, b) => (a.toUpperCase() < b.toUpperCase() ? -1 : 1));
  for (const name of names) console.log(`${name.toUpperCase()}=${fields[name]}`);
  console.log('--');
};
let qsos;
try {
  qsos = ADIF.parse(text).toObject().qsos;
} catch (error) {
  console.log(`REFUSED: ${error.message}`);
  process.exit(1);
}
const parsed = AdifParser.parseAdi(text);
// Both readers must read every field of every record alike.
const records = parsed.records || [];
if (records.length !== qsos.length) {
  console.log(`MISMATCH: ${records.length} records read by adif-parser-ts, ${qsos.length} by tcadif`);
  process.exit(1);
}
records.forEach((record, i) => {
  const own = Object.fromEntries(Object.entries(record).filter(([name]) => !/^app_/i.test(name)).map(([n, v]) => [n.toUpperCase(), v]));
  const theirs = Object.fromEntries(Object.entries(qsos[i]).map(([n, v]) => [n.toUpperCase(), String(v)]));
  for (const name of new Set([...Object.keys(own), ...Object.keys(theirs)]))
    if (String(own[name]).toUpperCase() !== String(theirs[name]).toUpperCase()) {  // enumerations have no case
      console.log(`MISMATCH: record ${i + 1} ${name}: adif-parser-ts ${own[name]}, tcadif ${theirs[name]}`);
      process.exit(1);
    }
});
show(parsed.header);
qsos.forEach((qso, i) => {
  const own = Object.entries((parsed.records || [])[i] || {}).filter(([name]) => /^app_/i.test(name));
  show({ ...qso, ...Object.fromEntries(own) });
});
