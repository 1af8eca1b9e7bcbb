#!/usr/bin/python3
"""Validates JSON documents against a JSON Schema (draft 2020-12).

usage: check_json_schema.py SCHEMA DOCUMENT...

Checks the schema itself first, then each document; prints every violation
with the document's name and the place in it, and exits with status 1 when
there was one.
"""
import json
import sys

from jsonschema import Draft202012Validator


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    with open(argv[1], encoding="utf-8") as file:
        schema = json.load(file)
    Draft202012Validator.check_schema(schema)
    validator = Draft202012Validator(schema)
    failed = False
    for path in argv[2:]:
        with open(path, encoding="utf-8") as file:
            document = json.load(file)
        for error in validator.iter_errors(document):
            failed = True
            place = "/".join(str(step) for step in error.absolute_path)
            print(f"{path}: /{place}: {error.message}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
