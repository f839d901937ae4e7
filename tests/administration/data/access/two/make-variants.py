#!/usr/bin/env python3
# Makes the Access files of the AccessTwo tests (README.md beside this script says what each is).
# Run once from the project's folder, with the access writer compiled (its README):
#   python3 tests/administration/data/access/two/make-variants.py AW_CLASSES
# where AW_CLASSES is the folder SqliteToAccess.class was compiled into, and $ACCESS_WRITER the
# writer's folder (../shared/tools/access-writer unless set). It needs python3, unzip and java with
# the writer's class path (the writer's README.md).
import os, re, shutil, sqlite3, struct, subprocess, sys, tempfile

here = os.path.dirname(os.path.abspath(__file__))
office = os.path.join(here, '..', 'office', 'source-sqlite.zip')
writer = sys.argv[1]
aw = os.path.abspath(os.environ.get('ACCESS_WRITER', '../shared/tools/access-writer'))
cp = ':'.join([os.path.join(aw, 'jackcess.jar'), '/usr/share/java/commons-lang3.jar',
               '/usr/share/java/commons-logging.jar', '/usr/share/java/sqlite-jdbc.jar', writer])
work = tempfile.mkdtemp()
subprocess.check_call(['unzip', '-q', office, 'MOVREL_B.sqlite', '-d', work])
base = os.path.join(work, 'MOVREL_B.sqlite')
made = os.path.join(work, 'made')
os.mkdir(made)

# The tests' office cut to its first three rows of each table (the mark, the version and the
# accounts whole): a main database of the current structure, as small as one can be.
c = sqlite3.connect(base)
for (t,) in c.execute("SELECT name FROM sqlite_master WHERE type = 'table'").fetchall():
    if t not in ('DATABASEID', 'RNQTAX_VERSIONS', 'SYSTEMADMIN'):
        c.execute(f'DELETE FROM "{t}" WHERE rowid NOT IN (SELECT rowid FROM "{t}" ORDER BY rowid LIMIT 3)')
c.commit()
c.execute('VACUUM')
c.close()

def without_key(c, table):
    """The table made again without its key, so that a row may break it."""
    sql = c.execute("SELECT sql FROM sqlite_master WHERE name = ?", (table,)).fetchone()[0]
    sql = re.sub(r',\s*PRIMARY KEY \([^)]*\)', '', sql).replace(' NOT NULL', '')
    c.execute(f'ALTER TABLE "{table}" RENAME TO old_{table}')
    c.execute(sql)
    c.execute(f'INSERT INTO "{table}" SELECT * FROM old_{table}')
    c.execute(f'DROP TABLE old_{table}')

def retyped(c, table, column, new_type):
    """The column declared anew (what the writer takes for the Access column's type)."""
    sql = c.execute("SELECT sql FROM sqlite_master WHERE name = ?", (table,)).fetchone()[0]
    sql = re.sub(r'\b' + column + r' [A-Z]+(\([0-9]+\))?', column + ' ' + new_type, sql, count=1)
    c.execute(f'ALTER TABLE "{table}" RENAME TO old_{table}')
    c.execute(sql)
    c.execute(f'INSERT INTO "{table}" SELECT * FROM old_{table}')
    c.execute(f'DROP TABLE old_{table}')

variants = {
    'base': [],
    'date-with-time': ["UPDATE TAXP_PROFILE SET TP_DATE_MARRIAGE = '2001-05-06 14:30:00', "
                       "TP_INV_ANN_DATE = '2012-03-04 09:15:30' WHERE rowid = 2",
                       "UPDATE TAXP_PROFILE SET TP_DATE_MARRIAGE = '1999-12-31' WHERE rowid = 1"],
    'key-null': [('nokey', 'TAX_COMPUTATION'), "UPDATE TAX_COMPUTATION SET TC_KEY = NULL WHERE rowid = 2"],
    'key-text': [('retype', 'TAX_COMPUTATION', 'TC_KEY', 'VARCHAR(10)'),
                 "UPDATE TAX_COMPUTATION SET TC_KEY = 'abc' WHERE rowid = 2"],
    'key-twice': [('nokey', 'TAX_COMPUTATION'),
                  "UPDATE TAX_COMPUTATION SET TC_KEY = (SELECT TC_KEY FROM TAX_COMPUTATION WHERE rowid = 1) WHERE rowid = 3"],
    'key-part-null': [('nokey', 'PL_PURCHASE'),
                      "INSERT INTO PL_PURCHASE (PL_PLTYPE, PL_KEY, PL_PLFCSKEY, PL_SOURCENO) VALUES (1, 7, NULL, '1-1')"],
    'text-too-long': [('retype', 'TAXP_PROFILE', 'TP_NAME', 'TEXT'),
                      "UPDATE TAXP_PROFILE SET TP_NAME = 'Tan ' || printf('%.300c', 'x') WHERE rowid = 3"],
    'text-in-date': [('retype', 'TAXP_PROFILE', 'TP_DATE_MARRIAGE', 'VARCHAR(20)'),
                     "UPDATE TAXP_PROFILE SET TP_DATE_MARRIAGE = '06/05/2001' WHERE rowid = 2"],
    'nan': ["UPDATE INCOME_EMPLOYMENT2 SET EIG_GRATUITY = 'NaN' WHERE rowid = 2"],
    'no-relief-table': ["DROP TABLE TAX_RELIEF"],
    'no-relief-column': ["ALTER TABLE TAX_COMPUTATION DROP COLUMN TC_RELIEF"],
    'no-own-column': ["ALTER TABLE TAX_RELIEF DROP COLUMN TCC_BY_HAND"],
}
for name, steps in variants.items():
    f = os.path.join(work, name + '.sqlite')
    shutil.copy(base, f)
    c = sqlite3.connect(f)
    for s in steps:
        if isinstance(s, tuple) and s[0] == 'nokey':
            without_key(c, s[1])
        elif isinstance(s, tuple):
            retyped(c, s[1], s[2], s[3])
        else:
            c.execute(s)
    c.commit()
    c.close()
    out = os.path.join(made, name + '.mdb')
    subprocess.check_call(['java', '-cp', cp, 'SqliteToAccess', f, out, 'V2000'])

# The base file with a database password in its header, as Access keeps one (masked by the RC4
# stream of the header's key, and for Jet 4 by the file's day of creation).
def rc4(key, n):
    s = list(range(256)); j = 0
    for i in range(256):
        j = (j + s[i] + key[i % len(key)]) % 256; s[i], s[j] = s[j], s[i]
    i = j = 0; out = []
    for _ in range(n):
        i = (i + 1) % 256; j = (j + s[i]) % 256; s[i], s[j] = s[j], s[i]; out.append(s[(s[i] + s[j]) % 256])
    return out
data = bytearray(open(os.path.join(made, 'base.mdb'), 'rb').read())
mask = rc4([0xc7, 0xda, 0x39, 0x6b], 126)
created = struct.unpack('<d', bytes(b ^ m for b, m in zip(data[0x72:0x7a], mask[0x72 - 0x18:0x7a - 0x18])))[0]
day = struct.pack('<i', int(created))
pwd = 'Office2012'.encode('utf-16-le').ljust(40, b'\0')
for i in range(40):
    data[0x42 + i] = pwd[i] ^ day[i % 4] ^ mask[0x42 - 0x18 + i]
open(os.path.join(made, 'password.mdb'), 'wb').write(data)
# Kept packed: the files are mostly empty pages.
target = os.path.join(here, 'variants.zip')
if os.path.exists(target):
    os.remove(target)
subprocess.check_call(['zip', '-q', '-9', '-j', target] + sorted(os.path.join(made, n) for n in os.listdir(made)))
shutil.rmtree(work)
