// The page's tests in Firefox.
import { definePageTests } from './page_tests.mjs';

definePageTests('firefox');
