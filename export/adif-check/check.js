// Reads an ADIF file with an independent parser and prints what it found:
// the header fields, then each record, one FIELD=value a line (field
// names upper case, in name order), a line "--" after each part.
const fs = require('fs');
const { AdifParser } = require('adif-parser-ts');

const parsed = AdifParser.parseAdi(fs.readFileSync(process.argv[2], 'latin1'));
const show = (fields) => {
  const names = Object.keys(fields || {}).sort((a, b) => a.toUpperCase().localeCompare(b.toUpperCase()));
  for (const name of names) console.log(`${name.toUpperCase()}=${fields[name]}`);
  console.log('--');
};
show(parsed.header);
for (const record of parsed.records || []) show(record);
